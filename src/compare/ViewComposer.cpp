#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/ViewComposer.h"

#include <algorithm>

#include "app/Timer.h"
#include "app/stuff.h"
#include "compare/GLManager.h"
#include "compare/WindowBlit.h"
#include "ppaa/FullscreenQuad.h"
#include "ppaa/PostProcessPass.h"
#include "text/MessageOverlay.h"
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

ViewComposer::ViewComposer(GLManager& manager)
    : manager(manager), windowWidth(manager.windowWidth), windowHeight(manager.windowHeight), costMeter(nullptr),
      pictures{nullptr, nullptr}, windowPicture(nullptr), stripTop(namesTop)
{
    views.divider = windowWidth / 2;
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
    return showsComparison() || views.magnification > 1 || shownIntermediate() >= 0 || views.cost;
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
// buffer set; the messages, when they are not part of the one picture shown
// whole, go onto the window picture once, off the compared picture, so that
// they read across the split and age once a frame.
void ViewComposer::composeFrame()
{
    if (!windowPicture)
        makePictures();
    if (views.cost && !costMeter)
        costMeter = new FrameCostMeter(GLEW_ARB_timer_query != 0);
    FrameCostMeter* const meter = views.cost ? costMeter : nullptr;
    const int intermediate = shownIntermediate();
    const bool overlayInPicture = !showsComparison() && views.magnification == 1 && intermediate < 0;

    mark(FrameCostMeter::frameStart);
    manager.drawConfiguration(manager.settings(), manager.currentBuffers(), overlayInPicture,
                              {meter, FrameCostMeter::currentScenesDrawn, FrameCostMeter::currentPostProcessed});
    if (showsComparison()) {
        if (!comparisonBuffers.built())
            buildComparison();
        manager.drawConfiguration(
            comparisonSettings, comparisonBuffers, false,
            {meter, FrameCostMeter::comparisonScenesDrawn, FrameCostMeter::comparisonPostProcessed});
        takePicture(*comparisonBuffers.outputBuffer, comparison);
    }
    std::string currentName;
    const IntermediateDecoding* legend = nullptr;
    if (intermediate >= 0) {
        const AAIntermediateImage image = manager.aaManager->intermediateImages()[size_t(intermediate)];
        takePicture(*decoder.decode(image), current);
        currentName = image.name;
        legend = image.decoding;
    } else {
        takePicture(*manager.outputBuffer, current);
        currentName = manager.settings().shortName();
    }

    layOut();
    beginDrawing();
    stripTop = namesTop;
    const std::string left = views.blink ? "comparison: " + comparisonSettings.shortName() : currentName;
    const std::string right = views.split && !views.blink ? comparisonSettings.shortName() : std::string();
    if (!overlayInPicture) {
        drawNames(left, right);
        if (legend && !views.blink)
            drawLegend(*legend);
    }
    if (views.split && !views.blink) {
        drawDivider();
        if (views.magnification == 1)
            drawFocusMarker();
    }
    if (views.cost)
        drawCostLine();
    if (views.magnification > 1)
        drawZoom(left, right);
    if (!overlayInPicture)
        drawMessages();
    endDrawing();

    blitToWindowSize(*windowPicture, 0, windowWidth, windowHeight);
    mark(FrameCostMeter::frameDone);
    if (views.cost)
        costMeter->endFrame();
    RUNTIME_GL_ASSERT("Composing the window picture failed");
}

void ViewComposer::keepComparisonBuffers()
{
    if (!showsComparison())
        deleteComparison();
    else if (!comparisonBuffers.built())
        buildComparison();
}

std::string ViewComposer::zoomText() const
{
    return formatString("%dx at %d, %d", views.magnification, views.focusX, views.focusY);
}

void ViewComposer::costHalves(const FrameCostMeter::Figures& f, std::string& left, std::string& right)
{
    auto figure = [](double value) { return value >= 0.0 ? formatString("%.1f", value) : std::string("--"); };
    left = "GPU ms: scenes " + figure(f.currentScenes) + ", post " + figure(f.currentPost) + "; frame " +
           figure(f.frame);
    right = "scenes " + figure(f.comparisonScenes) + ", post " + figure(f.comparisonPost) + "; " +
            figure(f.framesPerSecond) + " fps";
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

void ViewComposer::layOut()
{
    const int n = views.magnification;
    const int d = views.divider;
    // Of the picture of `side`, what a view of that many columns shows: all, or the region around the focus.
    auto shown = [&](int viewLeft, int viewWidth) {
        return n == 1 ? PictureRect{viewLeft, 0, viewWidth, windowHeight}
                      : magnifiedRegion(views.focusX, views.focusY, n, viewWidth, windowHeight, windowWidth,
                                        windowHeight);
    };
    if (!views.split || views.blink) {
        place(*pictures[views.blink ? comparison : current], shown(0, windowWidth), *windowPicture,
              PictureRect{0, 0, windowWidth, windowHeight});
    } else {
        place(*pictures[current], shown(0, d), *windowPicture, PictureRect{0, 0, d, windowHeight});
        place(*pictures[comparison], shown(d, windowWidth - d), *windowPicture,
              PictureRect{d, 0, windowWidth - d, windowHeight});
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
    // Down to the names strip, which is one band of text: the zoom may stand on the divider's column.
    const int d = views.divider;
    fillRect(d - dividerWidth / 2, 0, d + dividerWidth / 2, namesTop, 1.0f, 1.0f, 1.0f, 1.0f);
}

// Amber, as on the intermediate views' fourth channel: it reads on the white divider and the dark strip.
static const float markerColour[3] = {1.0f, 0.75f, 0.0f};

void ViewComposer::drawFocusMarker()
{
    const int d = views.divider, x = views.focusX, y = views.focusY;
    const float* c = markerColour;
    fillRect(d - dividerWidth / 2, std::max(y - markerSize, 0), d + dividerWidth / 2,
             std::min(y + markerSize + 1, namesTop), c[0], c[1], c[2], 1.0f);
    fillRect(std::max(x - markerSize, 0), namesTop, std::min(x + markerSize + 1, windowWidth), namesTop + 3, c[0],
             c[1], c[2], 1.0f);
}

void ViewComposer::drawClipped(const std::string& text, float x, float baseline, int left, int right)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, 0, right - left, windowHeight);
    drawText(text.c_str(), x, baseline);
    glDisable(GL_SCISSOR_TEST);
}

void ViewComposer::drawNames(const std::string& left, const std::string& right)
{
    fillRect(0, namesTop, windowWidth, windowHeight, 0.08f, 0.08f, 0.1f, 1.0f);
    if (right.empty()) {
        drawText(left.c_str(), singleNameX, namesBaseline);
        return;
    }
    // Text units run to twice the window's width; each name keeps to its half.
    const int d = views.divider;
    drawClipped(left, nameMargin, namesBaseline, 0, d - dividerWidth / 2);
    const float rightX = 2.0f * float(windowWidth) - nameMargin - textRightEdge(right.c_str(), 0.0f);
    drawClipped(right, rightX, namesBaseline, d + dividerWidth / 2, windowWidth);
}

void ViewComposer::drawZoom(const std::string& left, const std::string& right)
{
    const std::string zoom = zoomText();
    const float width = textRightEdge(zoom.c_str(), 0.0f);
    if (right.empty()) {
        drawText(zoom.c_str(), 2.0f * float(windowWidth) - nameMargin - width, namesBaseline);
        return;
    }
    // Between the names, centred on the divider, where they leave room for it.
    const float x = 2.0f * float(views.divider) - width / 2.0f;
    const float leftEnd = textRightEdge(left.c_str(), nameMargin);
    const float rightStart = 2.0f * float(windowWidth) - nameMargin - textRightEdge(right.c_str(), 0.0f);
    if (x - nameMargin >= leftEnd && x + width + nameMargin <= rightStart) {
        drawText(zoom.c_str(), x, namesBaseline);
        return;
    }
    // Else on a box of its own above the strips.
    const int bottom = stripTop;
    stripTop -= lineHeight;
    fillRect(int(x / 2.0f) - 6, stripTop, int((x + width) / 2.0f) + 7, bottom, 0.08f, 0.08f, 0.1f, 1.0f);
    drawText(zoom.c_str(), x, 2.0f * float(bottom) - 12.0f);
}

float ViewComposer::addStripLine(int height, float alpha)
{
    const int bottom = stripTop;
    stripTop -= height;
    fillRect(0, stripTop, windowWidth, bottom, 0.0f, 0.0f, 0.0f, alpha);
    return 2.0f * float(bottom) - 12.0f;
}

void ViewComposer::drawLegend(const IntermediateDecoding& decoding)
{
    // Greedy: as many channels to a line as fit the window.
    const float widest = 2.0f * float(windowWidth) - 2.0f * singleNameX;
    std::vector<std::string> lines;
    for (int channel : decoding.shownChannels()) {
        const std::string entry =
            formatString("%s: %s", channelColourName(decoding, channel), decoding.channels[channel].meaning);
        const std::string joined = lines.empty() ? entry : lines.back() + "   " + entry;
        if (!lines.empty() && textRightEdge(joined.c_str(), singleNameX) <= widest)
            lines.back() = joined;
        else
            lines.push_back(entry);
    }
    // Stacked upwards from the name, so that they read from red down to amber.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const float baseline = addStripLine(lineHeight, 0.85f);
        drawText(line->c_str(), singleNameX, baseline);
    }
}

void ViewComposer::drawCostLine()
{
    const float baseline = addStripLine(lineHeight, 0.6f);
    if (!views.split || views.blink || !costMeter->timerQueries) {
        drawText(costMeter->line(views.split).c_str(), singleNameX, baseline);
        return;
    }
    std::string left, right;
    costHalves(costMeter->figures(), left, right);
    const int d = views.divider;
    drawClipped(left, nameMargin, baseline, 0, d - dividerWidth / 2);
    drawClipped(right, 2.0f * float(d) + nameMargin, baseline, d + dividerWidth / 2, windowWidth);
}

void ViewComposer::drawMessages()
{
    MessageOverlay& overlay = MessageOverlay::instance();
    // The overlay's clock and glide run as in any frame; only where its lines go differs.
    overlay.advance();
    const size_t count = overlay.messages.size();
    if (views.overlayHidden || count == overlay.firstVisible)
        return;
    // At 1x the top band holds the labels, not the cells: the newest line
    // goes there. Magnified, every row is the picture: at most two lines, just above the strips.
    const size_t shown = std::min<size_t>(views.magnification == 1 ? 1 : 2, count - overlay.firstVisible);
    const int height = int(shown) * messageLineHeight + 5;
    const int top = views.magnification == 1 ? 0 : stripTop - height;
    fillRect(0, top, windowWidth, top + height, 0.0f, 0.0f, 0.0f, 0.5f);
    for (size_t i = 0; i < shown; ++i) {
        const std::string& text = overlay.messages[count - shown + i].text;
        drawText(text.c_str(), MessageOverlay::textX, 2.0f * float(top + messageLineHeight * int(i + 1)) - 4.0f);
    }
}
