// The views beyond the plain frame, and everything they own: the view
// options the keys switch, the split screen's comparison configuration (its
// settings and a buffer set of its own), the cost meter and the composed
// frame. The GLManager holds the one composer; when a view is on, its
// renderFrame hands the frame to composeFrame.
//
// The composed frame has the GLManager draw each configuration's picture
// into its own buffer set (GLManager::drawConfiguration), brings it to the
// window's size (the one window blit), or first decodes an intermediate
// image into legible colours in its place, lays the pictures out as the
// split screen, the blink and the magnifier ask, and draws the views' texts
// and marks on top: the divider and the focus marker, the names strip with
// the zoom and the focus, the legend of an intermediate image, the cost
// line. The messages stay off the compared picture: at 1x the newest one
// on a band over the top labels, magnified at most two above the strips.
// What it assembles in windowPicture is what the window shows and what a
// screenshot saves.
#pragma once

#include <string>

#include "compare/BufferSet.h"
#include "compare/ComparisonSettings.h"
#include "compare/FrameCostMeter.h"
#include "compare/IntermediateDecoder.h"
#include "compare/ViewOptions.h"
#include "gl/GLRenderTexture.h"

class GLManager;

// A rectangle of the window picture in GL's terms: lower-left corner, y up.
struct PictureRect {
    int x, y, width, height;
};

// The part of a picture a magnified view of viewWidth x viewHeight window
// pixels shows: viewWidth / magnification x viewHeight / magnification
// picture pixels centred on the focus (x from the left, y from the top) as
// far as the picture allows, so that every window pixel shows a pixel of it.
PictureRect magnifiedRegion(int focusX, int focusY, int magnification, int viewWidth, int viewHeight,
                            int pictureWidth, int pictureHeight);

class ViewComposer {
public:
    enum Side { current = 0, comparison = 1 };

    // Makes no GL object: the pictures, the decoder's resources, the
    // comparison's buffers and the cost meter come with the first frame that needs them.
    explicit ViewComposer(GLManager& manager);
    ~ViewComposer();
    ViewComposer(const ViewComposer&) = delete;
    ViewComposer& operator=(const ViewComposer&) = delete;

    // Whether the window shows more than the output buffer: the split, the
    // blink, the magnifier, an intermediate image or the cost line.
    bool composesWindow() const;
    // Whether the comparison configuration is drawn: the split or the blink is on.
    bool showsComparison() const { return views.split || views.blink; }
    // Index into the current AAManager's intermediateImages() of the image
    // shown in place of the current picture; -1 when the picture itself is shown.
    int shownIntermediate() const;
    // One frame's window picture from both configurations, blitted onto the window.
    void composeFrame();

    // (Re)builds the comparison configuration's buffer set for
    // comparisonSettings, with a fresh post-process history, or deletes it.
    void buildComparison();
    void deleteComparison();
    // Builds the comparison's buffers when it is shown and they are missing,
    // deletes them when it is not.
    void keepComparisonBuffers();

    // "4x at 352, 276": what the strip says of a magnified view.
    std::string zoomText() const;
    // The cost line of each half of the split, left and right; the whole
    // frame's GPU time closes the left one, the frame rate the right one.
    static void costHalves(const FrameCostMeter::Figures& figures, std::string& left, std::string& right);

    // Text and marks on windowPicture, between beginDrawing and endDrawing.
    void beginDrawing();
    void endDrawing();
    // The bottom strip, over the status line, naming what each half shows,
    // the right one flush with the window's right edge; right empty for one
    // picture across the window.
    void drawNames(const std::string& left, const std::string& right);

    // Window pixels, rows from the top.
    static constexpr int dividerWidth = 2;
    static constexpr int namesTop = 572;
    static constexpr int costTop = 546;
    static constexpr int lineHeight = 26;         // a strip line above the names: legend, cost
    static constexpr int messageLineHeight = 24;  // a message line of the compact band
    static constexpr int markerSize = 6;          // the focus marker's notch and pointer
    // Text units (two per window pixel), as drawText takes them.
    static constexpr float namesBaseline = 1180.0f;
    static constexpr float costBaseline = 1132.0f;
    static constexpr float nameMargin = 12.0f;
    static constexpr float singleNameX = 60.0f;

    GLManager& manager;
    const int windowWidth, windowHeight;
    ViewOptions views;
    // The split screen's right half: preset 1 until B stores the current
    // configuration; its buffers exist while the split is on.
    ComparisonSettings comparisonSettings;
    BufferSet comparisonBuffers;
    FrameCostMeter* costMeter;  // made by the first frame with the cost line
    GLRenderTexture* pictures[2];
    GLRenderTexture* windowPicture;
    IntermediateDecoder decoder;  // the intermediate views'
    // The topmost window row (from the top) the strips of the last composed
    // frame took: the names, a legend, the cost line, the zoom's own box;
    // messages not counted.
    int stripTop;

private:
    void makePictures();
    void mark(FrameCostMeter::Mark mark);
    // A side's picture: source (an output buffer, or a decoded image) at the window's size.
    void takePicture(const GLRenderTexture& source, Side side);
    // The pictures into windowPicture: the current one whole, or the left
    // half of it beside the right half of the comparison's; magnified, one
    // region around the focus, in each half the same region of its own picture.
    void layOut();
    void drawDivider();
    // At 1x with the split on: a notch on the divider at the focus's row and
    // a pointer on the strip under its column, where the magnifier will look.
    void drawFocusMarker();
    // The zoom and the focus in the names strip: right of a single name,
    // between the two of the split, or on a box of its own above the strips
    // where the names leave no room.
    void drawZoom(const std::string& left, const std::string& right);
    // What each shown channel's colour stands for, on lines above the strip.
    void drawLegend(const IntermediateDecoding& decoding);
    // The cost line, on a strip line of its own above the others; for the
    // split, each half's figures on its own side of the divider.
    void drawCostLine();
    // The newest messages, as the overlay ages them, off the compared picture.
    void drawMessages();
    // A strip line's background from that row up, and its text's baseline in text units.
    float addStripLine(int height, float alpha);
    // Draws text clipped to the columns [left, right).
    void drawClipped(const std::string& text, float x, float baseline, int left, int right);
    void fillRect(int left, int top, int right, int bottom, float r, float g, float b, float a);
};
