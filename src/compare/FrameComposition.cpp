// GLManager::renderFrame: animation clock, the six scenes into mainBuffer,
// labels, status line and overlay, resolve, post-process, and the blit that
// brings the output to the window. With the split screen, the magnifier, an
// intermediate view or the cost line, the window picture is composed first.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/GLManager.h"

#include <GL/glu.h>

#include "app/stuff.h"
#include "compare/WindowBlit.h"
#include "text/MessageOverlay.h"
#include "text/TextRenderer.h"

const GLManager::SceneLabel GLManager::sceneLabels[6] = {
    {"Transparency Aliasing", 150, 60},  {"Geometry Aliasing (2D)", 615, 60}, {"Sub-pixel Aliasing", 1155, 60},
    {"Geometry Aliasing (3D)", 145, 640}, {"Texture Aliasing", 675, 640},     {"Shader Aliasing", 1165, 640},
};

GLenum GLManager::windowBlitFilter() const
{
    // The leading :: selects the free function; without it the name would find this member, which
    // takes no arguments.
    return ::windowBlitFilter(bufferWidth, bufferHeight, windowWidth, windowHeight);
}

std::string GLManager::statusLine() const
{
    return settings().statusLine();
}

bool GLManager::composesWindow() const
{
    return views.split || views.magnification > 1 || shownIntermediate() >= 0 || views.cost;
}

int GLManager::shownIntermediate() const
{
    // The view number counts from 1, with 0 for none, so 3 gives index 2. A view chosen for
    // another mode than the current one gives -1, which keeps its index from being applied to this
    // mode's images.
    return views.intermediate > 0 && aaManager->mode == views.intermediateMode ? views.intermediate - 1 : -1;
}

void GLManager::renderFrame()
{
    if (animate) {
        // Animation time advances by 1 per 100000 microseconds, so a 50000 microsecond frame adds
        // 0.5. A stopped timer adds nothing, which leaves the pause out; the restart below sets it
        // running for the next frame.
        if (animationTimer.running)
            animationTime += float(animationTimer.elapsedMicroseconds() / 100000.0);
        animationTimer.restart();
    }

    // Kept in a field because blitWindowPictureTo() must later pick the picture this frame really
    // produced, even if the view settings have changed since.
    windowComposed = composesWindow();
    if (windowComposed) {
        renderComposedFrame();
        return;
    }
    drawScenes(true);
    postProcess();
    blitToWindowSize(*outputBuffer, 0, windowWidth, windowHeight);
    RUNTIME_GL_ASSERT("Blitting of main buffer to backbuffer failed");
}

void GLManager::drawOverlay()
{
    if (views.overlayHidden)
        MessageOverlay::instance().advance();
    else
        MessageOverlay::instance().draw();
}

void GLManager::drawScenes(bool withOverlay)
{
    mainBuffer->makeCurrent();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    // The else branch is needed because GL state persists: in a split frame the two configurations
    // draw one after the other, and shading enabled for one would carry over to the other.
    if (sampleShading > 0.01f) {
        glEnable(GL_SAMPLE_SHADING);
        glMinSampleShadingARB(sampleShading);
    } else {
        glDisable(GL_SAMPLE_SHADING);
    }
    glViewport(0, 0, bufferWidth, bufferHeight);
    glClearColor(0.3f, 0.5f, 0.9f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio is the window's, not the buffer's. A 1600 x 600 buffer for an 800 x 600
    // window is drawn stretched and regains its proportions in the final blit.
    gluPerspective(45.0, float(windowWidth) / float(windowHeight), 0.1f, 40.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);

    drawTransparencyScene();
    drawGeometry2DScene();
    drawSubpixelScene();
    drawGeometry3DScene();
    drawTextureScene();
    drawShaderScene();

    // Without the depth test, depth left by the scenes can't hide the text drawn over them.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    for (const SceneLabel& label : sceneLabels)
        drawText(label.text, label.x, label.y);
    drawText(statusLine().c_str(), statusLineX, statusLineY);
    if (withOverlay)
        drawOverlay();
    mainBuffer->release();

    // Resolves the samples into the single-sample buffer that postProcess() reads. A multisampled
    // source can't be scaled in a blit, so both rectangles have the same size and fitting to the
    // window waits for blitToWindowSize().
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, mainBuffer->framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, resolveBuffer->framebuffer);
    glBlitFramebufferEXT(0, 0, bufferWidth, bufferHeight, 0, 0, bufferWidth, bufferHeight, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, 0);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, 0);
}

void GLManager::postProcess()
{
    aaManager->apply(resolveBuffer, outputBuffer);
}

void GLManager::markCost(FrameCostMeter::Mark mark)
{
    // The meter exists by the first mark, since renderComposedFrame() creates it beforehand when
    // the cost line is on.
    if (views.cost)
        costMeter->mark(mark);
}

// Both pictures are drawn at the frame's one animation time; the overlay,
// when it is not part of the one picture shown whole, goes onto the window
// picture once, so that it reads across the split and ages once a frame.
void GLManager::renderComposedFrame()
{
    if (!composer)
        composer = new ViewComposer(windowWidth, windowHeight);
    if (views.cost && !costMeter)
        costMeter = new FrameCostMeter(GLEW_ARB_timer_query != 0);
    const int intermediate = shownIntermediate();
    // True only when the cost line alone is the reason for composing. The overlay then goes
    // through drawScenes() as in a plain frame; otherwise it is drawn further down, so it is
    // handled once either way.
    const bool overlayInPicture = !views.split && views.magnification == 1 && intermediate < 0;

    markCost(FrameCostMeter::frameStart);
    drawScenes(overlayInPicture);
    markCost(FrameCostMeter::currentScenesDrawn);
    postProcess();
    markCost(FrameCostMeter::currentPostProcessed);

    if (views.split) {
        // Built at the first split frame and reused while the set stays complete. The comparison
        // has its own output buffer, so the current picture is still intact when it is taken
        // below.
        if (!comparisonBuffers.built())
            buildComparison();
        drawComparisonPicture();
        composer->takePicture(*comparisonBuffers.outputBuffer, ViewComposer::comparison);
    }
    std::string currentName;
    if (intermediate >= 0) {
        // The index fits this list because shownIntermediate() matched the mode, and
        // drawComparisonPicture() has put the current aaManager back by now.
        const AAIntermediateImage image = aaManager->intermediateImages()[size_t(intermediate)];
        composer->takePicture(*composer->decode(image), ViewComposer::current);
        currentName = image.name;
    } else {
        composer->takePicture(*outputBuffer, ViewComposer::current);
        currentName = settings().shortName();
    }

    composer->layOut(views);
    composer->beginDrawing();
    if (!overlayInPicture) {
        drawOverlay();
        composer->drawNames(currentName, views.split ? comparisonSettings.shortName() : std::string());
    }
    if (views.split)
        composer->drawDivider();
    if (views.cost)
        composer->drawCostLine(costMeter->line(views.split));
    composer->endDrawing();

    blitToWindowSize(*composer->windowPicture, 0, windowWidth, windowHeight);
    markCost(FrameCostMeter::frameDone);
    if (views.cost)
        costMeter->endFrame();
    RUNTIME_GL_ASSERT("Composing the window picture failed");
}

// The comparison configuration is drawn by the very steps of the current
// one: for the length of its picture, its settings and buffer set stand in
// the fields that the frame and the scenes read.
void GLManager::drawComparisonPicture()
{
    // Must be saved before applySettings() overwrites the fields that settings() reads.
    const ComparisonSettings ownSettings = settings();
    swapBufferSet(comparisonBuffers);
    applySettings(comparisonSettings);
    try {
        drawScenes(false);
        markCost(FrameCostMeter::comparisonScenesDrawn);
        postProcess();
        markCost(FrameCostMeter::comparisonPostProcessed);
    } catch (...) {
        // A failed check can throw from the drawing. Swapping back first returns each buffer set
        // to its owner, so cleanup and later frames don't find the comparison's buffers in the
        // current fields.
        swapBufferSet(comparisonBuffers);
        applySettings(ownSettings);
        throw;
    }
    swapBufferSet(comparisonBuffers);
    applySettings(ownSettings);
}

void GLManager::blitWindowPictureTo(GLuint framebuffer)
{
    // Needs an earlier renderFrame(), which fills the picture and sets windowComposed. The
    // composer is touched only for a composed frame, as it may still be null when none has been
    // drawn.
    blitToWindowSize(windowComposed ? *composer->windowPicture : *outputBuffer, framebuffer, windowWidth,
                     windowHeight);
}
