#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/ViewComposer.h"

#include <algorithm>

#include "app/Timer.h"
#include "compare/GLManager.h"
#include "compare/WindowBlit.h"
#include "ppaa/FullscreenQuad.h"
#include "ppaa/PostProcessPass.h"
#include "text/TextRenderer.h"

PictureRect magnifiedRegion(int focusX, int focusY, int magnification, int viewWidth, int viewHeight,
                            int pictureWidth, int pictureHeight)
{
    const int width = viewWidth / magnification, height = viewHeight / magnification;
    const int left = std::clamp(focusX - width / 2, 0, pictureWidth - width);
    const int top = std::clamp(focusY - height / 2, 0, pictureHeight - height);
    return PictureRect{left, pictureHeight - top - height, width, height};
}

ViewComposer::ViewComposer(GLManager& manager)
    : manager(manager), windowWidth(manager.windowWidth), windowHeight(manager.windowHeight), costMeter(nullptr),
      pictures{nullptr, nullptr}, windowPicture(nullptr)
{
    views.focusX = windowWidth / 2;
    views.focusY = windowHeight / 2;
}

ViewComposer::~ViewComposer()
{
    deleteBufferSet(comparisonBuffers);
    delete costMeter;
    delete pictures[current];
    delete pictures[comparison];
    delete windowPicture;
}

void ViewComposer::makePictures()
{
    pictures[current] = newPassTarget(windowWidth, windowHeight);
    pictures[comparison] = newPassTarget(windowWidth, windowHeight);
    windowPicture = newPassTarget(windowWidth, windowHeight);
    RUNTIME_GL_ASSERT("Error creating the view targets");
}

bool ViewComposer::composesWindow() const
{
    return views.split || views.magnification > 1 || shownIntermediate() >= 0 || views.cost;
}

int ViewComposer::shownIntermediate() const
{
    return views.intermediate > 0 && manager.aaManager->mode == views.intermediateMode ? views.intermediate - 1 : -1;
}

void ViewComposer::buildComparison()
{
    deleteBufferSet(comparisonBuffers);
    buildBufferSet(comparisonBuffers, comparisonSettings.bufferWidth(windowWidth),
                   comparisonSettings.bufferHeight(windowHeight), comparisonSettings.sampleCount,
                   comparisonSettings.mode);
}

void ViewComposer::deleteComparison()
{
    deleteBufferSet(comparisonBuffers);
}

void ViewComposer::mark(FrameCostMeter::Mark mark)
{
    if (views.cost)
        costMeter->mark(mark);
}

// Both pictures are drawn at the frame's one animation time, each in its own
// buffer set; the overlay, when it is not part of the one picture shown
// whole, goes onto the window picture once, so that it reads across the
// split and ages once a frame.
void ViewComposer::composeFrame()
{
    if (!windowPicture)
        makePictures();
    if (views.cost && !costMeter)
        costMeter = new FrameCostMeter(GLEW_ARB_timer_query != 0);
    FrameCostMeter* const meter = views.cost ? costMeter : nullptr;
    const int intermediate = shownIntermediate();
    // TAA's images follow the mode's; only a resolve that is looked at writes them.
    manager.taaStage->writeDiagnostics = intermediate >= 0 && manager.temporalAA;
    const bool overlayInPicture = !views.split && views.magnification == 1 && intermediate < 0;

    mark(FrameCostMeter::frameStart);
    manager.drawConfiguration(manager.settings(), manager.currentBuffers(), overlayInPicture,
                              {meter, FrameCostMeter::currentScenesDrawn, FrameCostMeter::currentPostProcessed});
    if (views.split) {
        if (!comparisonBuffers.built())
            buildComparison();
        manager.drawConfiguration(
            comparisonSettings, comparisonBuffers, false,
            {meter, FrameCostMeter::comparisonScenesDrawn, FrameCostMeter::comparisonPostProcessed});
        takePicture(*comparisonBuffers.outputBuffer, comparison);
    }
    std::string currentName;
    if (intermediate >= 0) {
        const AAIntermediateImage image = manager.intermediateImages()[size_t(intermediate)];
        takePicture(*decoder.decode(image), current);
        currentName = image.name;
    } else {
        takePicture(*manager.outputBuffer, current);
        currentName = manager.settings().shortName();
    }

    layOut();
    beginDrawing();
    if (!overlayInPicture) {
        manager.drawOverlay();
        drawNames(currentName, views.split ? comparisonSettings.shortName() : std::string());
    }
    if (views.split)
        drawDivider();
    if (views.cost)
        drawCostLine(costMeter->line(views.split));
    endDrawing();

    blitToWindowSize(*windowPicture, 0, windowWidth, windowHeight);
    mark(FrameCostMeter::frameDone);
    if (views.cost)
        costMeter->endFrame();
    RUNTIME_GL_ASSERT("Composing the window picture failed");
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
    glBlitFramebufferEXT(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                         to.y + to.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void ViewComposer::layOut()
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
        const PictureRect left{0, 0, half, windowHeight}, right{half, 0, windowWidth - half, windowHeight};
        place(*pictures[current], left, *windowPicture, left);
        place(*pictures[comparison], right, *windowPicture, right);
    } else {
        const PictureRect region =
            magnifiedRegion(views.focusX, views.focusY, n, half, windowHeight, windowWidth, windowHeight);
        place(*pictures[current], region, *windowPicture, PictureRect{0, 0, half, windowHeight});
        place(*pictures[comparison], region, *windowPicture, PictureRect{half, 0, half, windowHeight});
    }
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

void ViewComposer::fillRect(int left, int top, int right, int bottom, float r, float g, float b, float a)
{
    const float x0 = 2.0f * float(left) / float(windowWidth) - 1.0f;
    const float x1 = 2.0f * float(right) / float(windowWidth) - 1.0f;
    const float y0 = 1.0f - 2.0f * float(top) / float(windowHeight);
    const float y1 = 1.0f - 2.0f * float(bottom) / float(windowHeight);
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
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

void ViewComposer::drawDivider()
{
    const int middle = windowWidth / 2;
    fillRect(middle - dividerWidth / 2, 0, middle + dividerWidth / 2, windowHeight, 1.0f, 1.0f, 1.0f, 1.0f);
}

void ViewComposer::drawNames(const std::string& left, const std::string& right)
{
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
    fillRect(0, costTop, windowWidth, namesTop, 0.0f, 0.0f, 0.0f, 0.6f);
    drawText(text.c_str(), singleNameX, costBaseline);
}
