// Assembles the window picture from window-sized copies of one or two configurations' pictures.
// The order within a frame matters: decode, if an intermediate image is shown, feeds takePicture;
// takePicture fills the side pictures; layOut copies from those into windowPicture. Text and
// strips come last, between beginDrawing and endDrawing, because layOut overwrites the whole
// picture. The three window-sized targets are made at construction, the decoding resources on
// first use.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/ViewComposer.h"

#include <algorithm>
#include <vector>

#include "app/Timer.h"
#include "compare/WindowBlit.h"
#include "ppaa/FullscreenQuad.h"
#include "text/TextRenderer.h"

// The clamps push the region back inside the picture instead of shrinking it. For an 800 x 600
// view and picture at magnification 4, the region is 200 x 150; a focus of (790, 10) gives left
// 690, clamped to 600, and top -65, clamped to 0. The last line turns the top row into GL's lower
// edge: 600 - 0 - 150 = 450.
PictureRect magnifiedRegion(int focusX, int focusY, int magnification, int viewWidth, int viewHeight,
                            int pictureWidth, int pictureHeight)
{
    const int width = viewWidth / magnification, height = viewHeight / magnification;
    const int left = std::clamp(focusX - width / 2, 0, pictureWidth - width);
    const int top = std::clamp(focusY - height / 2, 0, pictureHeight - height);
    return PictureRect{left, pictureHeight - top - height, width, height};
}

// A single-sampled RGBA8 target; the caller owns it.
static GLRenderTexture* newPicture(int width, int height)
{
    return new GLRenderTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
}

ViewComposer::ViewComposer(int windowWidth, int windowHeight)
    : windowWidth(windowWidth), windowHeight(windowHeight), pictures{nullptr, nullptr}, windowPicture(nullptr),
      decodedImage(nullptr), decodeProgram(nullptr), colourTable(nullptr), tableDecoding(nullptr)
{
    try {
        pictures[current] = newPicture(windowWidth, windowHeight);
        pictures[comparison] = newPicture(windowWidth, windowHeight);
        windowPicture = newPicture(windowWidth, windowHeight);
        RUNTIME_GL_ASSERT("Error creating the view targets");
    } catch (...) {
        // The destructor does not run when the constructor throws. Targets not yet made are still
        // null, and deleting null does nothing.
        deleteResources();
        throw;
    }
}

ViewComposer::~ViewComposer()
{
    deleteResources();
}

void ViewComposer::deleteResources()
{
    delete pictures[current];
    delete pictures[comparison];
    delete windowPicture;
    delete decodedImage;
    delete decodeProgram;
    delete colourTable;
}

GLRenderTexture* ViewComposer::decode(const AAIntermediateImage& image)
{
    // Only an intermediate view needs the decoding; the split, the magnifier
    // and the cost line compose without it.
    if (!colourTable)
        colourTable = newPicture(256, 4);
    if (!decodeProgram) {
        decodeProgram = new GLFragmentProgram("shaders/decode_intermediate.glsl", "");
        // Sampler uniforms hold texture unit numbers: the image is read from unit 0 and the table
        // from unit 1, matching the binds below.
        decodeProgram->setUniformInt("image", 0);
        decodeProgram->setUniformInt("colours", 1);
    }
    if (!decodedImage || decodedImage->width != image.width || decodedImage->height != image.height) {
        delete decodedImage;
        // Cleared before the new allocation, so that if it throws, the destructor does not delete
        // the old image twice.
        decodedImage = nullptr;
        decodedImage = newPicture(image.width, image.height);
    }
    // Compared by address, so the table is uploaded again only when another decoding object comes
    // in. One changed in place would go unnoticed.
    if (tableDecoding != image.decoding) {
        const IntermediateColours table = intermediateColours(*image.decoding);
        // Filled with 255 so that alpha stays opaque; the loop writes only the three colour bytes.
        // Channel 2, stored byte 10 lands at (2 * 256 + 10) * 4 = 2088.
        std::vector<uint8_t> texels(256 * 4 * 4, 255);
        for (int channel = 0; channel < 4; ++channel)
            for (int stored = 0; stored < 256; ++stored)
                std::copy_n(table.colours[channel][stored], 3, &texels[size_t(channel * 256 + stored) * 4]);
        colourTable->bindTexture(0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        tableDecoding = image.decoding;
    }

    decodedImage->makeCurrent();
    // The viewport is the image's size, not the window's, so the quad covers each texel of
    // decodedImage.
    glViewport(0, 0, image.width, image.height);
    glBindTexture(GL_TEXTURE_2D, image.texture);
    colourTable->bindTexture(1);
    decodeProgram->bind();
    drawFullscreenQuad();
    decodeProgram->unbind();
    decodedImage->release();
    RUNTIME_GL_ASSERT("Decoding the intermediate image \"" << image.name << "\" failed");
    return decodedImage;
}

void ViewComposer::takePicture(const GLRenderTexture& source, Side side)
{
    blitToWindowSize(source, pictures[side]->framebuffer, windowWidth, windowHeight);
}

// Copies a rectangle of a picture onto one of windowPicture, pixel for pixel
// or each picture pixel as a block of whole window pixels.
static void place(const GLRenderTexture& picture, PictureRect from, const GLRenderTexture& window, PictureRect to)
{
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, picture.framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, window.framebuffer);
    // Nearest filtering keeps magnified pixels as hard-edged blocks: a 200 x 150 region stretched
    // to 800 x 600 makes each pixel 4 x 4.
    glBlitFramebufferEXT(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                         to.y + to.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void ViewComposer::layOut(const ViewOptions& views)
{
    const int n = views.magnification;
    const int half = windowWidth / 2;
    const PictureRect whole{0, 0, windowWidth, windowHeight};
    if (!views.split) {
        place(*pictures[current],
              n == 1 ? whole
                     : magnifiedRegion(views.focusX, views.focusY, n, windowWidth, windowHeight, windowWidth,
                                       windowHeight),
              *windowPicture, whole);
    } else if (n == 1) {
        // The right half takes whatever half leaves over, so an odd window width still gets its
        // last column.
        const PictureRect left{0, 0, half, windowHeight}, right{half, 0, windowWidth - half, windowHeight};
        place(*pictures[current], left, *windowPicture, left);
        place(*pictures[comparison], right, *windowPicture, right);
    } else {
        // The view is only half the window wide, so at magnification 4 in 800 x 600 the region is
        // 100 x 150. Both halves use this one region, which keeps the same spot of each picture
        // side by side.
        const PictureRect region =
            magnifiedRegion(views.focusX, views.focusY, n, half, windowHeight, windowWidth, windowHeight);
        place(*pictures[current], region, *windowPicture, PictureRect{0, 0, half, windowHeight});
        place(*pictures[comparison], region, *windowPicture, PictureRect{half, 0, half, windowHeight});
    }
    // Back to the window's framebuffer, so that later drawing does not land in windowPicture by
    // accident.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, 0);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, 0);
}

void ViewComposer::beginDrawing()
{
    // Text and marks want the same 2D state as a post-process pass, drawn into windowPicture.
    setPostProcessState(windowWidth, windowHeight);
    windowPicture->makeCurrent();
}

void ViewComposer::endDrawing()
{
    windowPicture->release();
}

// Takes window pixels with rows from the top and converts them to clip coordinates, where y points
// up. In a 600-pixel window, top 572 becomes 1 - 1144 / 600, about -0.907, and bottom 600 becomes
// -1.
void ViewComposer::fillRect(int left, int top, int right, int bottom, float r, float g, float b, float a)
{
    const float x0 = 2.0f * float(left) / float(windowWidth) - 1.0f;
    const float x1 = 2.0f * float(right) / float(windowWidth) - 1.0f;
    const float y0 = 1.0f - 2.0f * float(top) / float(windowHeight);
    const float y1 = 1.0f - 2.0f * float(bottom) / float(windowHeight);
    // With texturing left on, the bound texture would tint the flat colour.
    glDisable(GL_TEXTURE_2D);
    if (a < 1.0f)
        glEnable(GL_BLEND);
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
    // Colour and texturing are put back because the text drawn next relies on the state
    // beginDrawing set up.
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

void ViewComposer::drawDivider()
{
    // In an 800-pixel window this covers columns 399 and 400, one on each side of the seam.
    const int middle = windowWidth / 2;
    fillRect(middle - dividerWidth / 2, 0, middle + dividerWidth / 2, windowHeight, 1.0f, 1.0f, 1.0f, 1.0f);
}

void ViewComposer::drawNames(const std::string& left, const std::string& right)
{
    // The strip is opaque, so it fully hides the status line beneath it.
    fillRect(0, namesTop, windowWidth, windowHeight, 0.08f, 0.08f, 0.1f, 1.0f);
    if (right.empty()) {
        drawText(left.c_str(), singleNameX, namesBaseline);
        return;
    }
    drawText(left.c_str(), nameMargin, namesBaseline);
    // Text units run to twice the window's width: the right half starts at windowWidth.
    drawText(right.c_str(), float(windowWidth) + nameMargin, namesBaseline);
}

void ViewComposer::drawCostLine(const std::string& text)
{
    // The strip ends where the names strip begins, so the two never overlap. Its alpha of 0.6
    // makes fillRect blend it with the picture.
    fillRect(0, costTop, windowWidth, namesTop, 0.0f, 0.0f, 0.0f, 0.6f);
    drawText(text.c_str(), singleNameX, costBaseline);
}
