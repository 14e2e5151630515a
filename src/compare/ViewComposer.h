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
// split screen and the magnifier ask, and draws the views' texts on top:
// the divider, the names strip, the cost line. What it assembles in
// windowPicture is what the window shows and what a screenshot saves.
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
    // magnifier, an intermediate image or the cost line.
    bool composesWindow() const;
    // Index into the current AAManager's intermediateImages() of the image
    // shown in place of the current picture; -1 when the picture itself is shown.
    int shownIntermediate() const;
    // One frame's window picture from both configurations, blitted onto the window.
    void composeFrame();

    // (Re)builds the comparison configuration's buffer set for
    // comparisonSettings, with a fresh post-process history, or deletes it.
    void buildComparison();
    void deleteComparison();

    // Text and marks on windowPicture, between beginDrawing and endDrawing.
    void beginDrawing();
    void endDrawing();
    // The bottom strip, over the status line, naming what each half shows;
    // right empty for one picture across the window.
    void drawNames(const std::string& left, const std::string& right);

    // Window pixels, rows from the top.
    static const int dividerWidth = 2;
    static const int namesTop = 572;
    static const int costTop = 546;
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
    // The cost line, on a strip of its own just above the names.
    void drawCostLine(const std::string& text);
    void fillRect(int left, int top, int right, int bottom, float r, float g, float b, float a);
};
