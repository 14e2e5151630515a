// The window picture of the views beyond the plain frame. The GLManager
// draws each configuration's picture as always; the composer brings it to
// the window's size (the one window blit), or first decodes an intermediate
// image into legible colours in its place, lays the pictures out as the
// split screen and the magnifier ask, and draws the views' texts on top:
// the divider, the names strip, the cost line. What it assembles in
// windowPicture is what the window shows and what a screenshot saves.
#pragma once

#include <string>

#include "compare/ViewOptions.h"
#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/IntermediateImages.h"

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

    ViewComposer(int windowWidth, int windowHeight);
    ~ViewComposer();
    ViewComposer(const ViewComposer&) = delete;
    ViewComposer& operator=(const ViewComposer&) = delete;

    // Decodes the image at its own size into decodedImage and returns that.
    GLRenderTexture* decode(const AAIntermediateImage& image);
    // A side's picture: source (an output buffer, or a decoded image) at the window's size.
    void takePicture(const GLRenderTexture& source, Side side);
    // The pictures into windowPicture: the current one whole, or the left
    // half of it beside the right half of the comparison's; magnified, one
    // region around the focus, in each half the same region of its own picture.
    void layOut(const ViewOptions& views);

    // Text and marks on windowPicture, between beginDrawing and endDrawing.
    void beginDrawing();
    void endDrawing();
    void drawDivider();
    // The bottom strip, over the status line, naming what each half shows;
    // right empty for one picture across the window.
    void drawNames(const std::string& left, const std::string& right);
    // The cost line, on a strip of its own just above the names.
    void drawCostLine(const std::string& text);

    // Window pixels, rows from the top.
    static const int dividerWidth = 2;
    static const int namesTop = 572;
    static const int costTop = 546;
    // Text units (two per window pixel), as drawText takes them.
    static constexpr float namesBaseline = 1180.0f;
    static constexpr float costBaseline = 1132.0f;
    static constexpr float nameMargin = 12.0f;
    static constexpr float singleNameX = 60.0f;

    const int windowWidth, windowHeight;
    GLRenderTexture* pictures[2];
    GLRenderTexture* windowPicture;
    // The intermediate view's, made by the first decode.
    GLRenderTexture* decodedImage;  // remade to the size of the image decoded
    GLFragmentProgram* decodeProgram;
    GLRenderTexture* colourTable;    // 256 x 4: row c, column s the colour stored byte s of channel c adds
    const IntermediateDecoding* tableDecoding;  // the decoding colourTable holds

private:
    void deleteResources();
    void fillRect(int left, int top, int right, int bottom, float r, float g, float b, float a);
};
