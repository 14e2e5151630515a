// GLManager::renderFrame: animation clock, the six scenes into mainBuffer,
// labels, status line and overlay, resolve, post-process, and the blit that
// brings the output to the window. With the split screen, the magnifier, an
// intermediate view or the cost line, the ViewComposer composes the window
// picture instead, drawing each configuration through drawConfiguration.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/GLManager.h"

#include <cmath>

#include <GL/glu.h>

#include "app/stuff.h"
#include "compare/WindowBlit.h"
#include "controls/Controls.h"
#include "ppaa/FullscreenQuad.h"
#include "scenes/SceneDrawing.h"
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

void GLManager::renderFrame()
{
    // A change since the last frame that the clock below did not make: the
    // frame-step keys' small steps move the scenes, a larger one is a jump.
    clockJumped = std::fabs(animationTime - lastFrameTime) > largestClockStep;
    ++frameNumber;
    overlayStill = overlayUnchanged();
    if (animate) {
        if (animationTimer.running)
            animationTime += float(animationTimer.elapsedMicroseconds() / 100000.0);
        animationTimer.restart();
    }
    followHelp();

    windowComposed = composer->composesWindow();
    if (windowComposed) {
        composer->composeFrame();
        lastFrameTime = animationTime;
        return;
    }
    taaStage->writeDiagnostics = false;
    drawConfiguration(settings(), currentBuffers(), true);
    lastFrameTime = animationTime;
    blitToWindowSize(*outputBuffer, 0, windowWidth, windowHeight);
    RUNTIME_GL_ASSERT("Blitting of main buffer to backbuffer failed");
}

bool GLManager::overlayUnchanged()
{
    const MessageOverlay& overlay = MessageOverlay::instance();
    double state = double(overlay.messages.size()) * 1e6 + double(overlay.firstVisible) * 1e3 + overlay.bandHeight;
    for (size_t i = overlay.firstVisible; i < overlay.messages.size(); ++i)
        state += double(overlay.messages[i].y) * double(i + 1);
    const bool same = state == lastOverlayState;
    lastOverlayState = state;
    return same;
}

void GLManager::drawOverlay()
{
    if (composer->views.overlayHidden)
        MessageOverlay::instance().advance();
    else
        MessageOverlay::instance().draw();
}

void GLManager::drawConfiguration(const ComparisonSettings& configuration, const BufferSet& buffers,
                                  bool withOverlay, const PictureMarks& marks)
{
    drawScenes(configuration, buffers, withOverlay);
    if (marks.meter)
        marks.meter->mark(marks.scenesDrawn);
    postProcess(configuration, buffers);
    if (marks.meter)
        marks.meter->mark(marks.postProcessed);
}

void GLManager::postProcess(const ComparisonSettings& configuration, const BufferSet& buffers)
{
    if (configuration.taa) {
        buffers.aaManager->apply(buffers.resolveBuffer, buffers.taaStage->chainOutput);
        drawTemporalAA(configuration, buffers);
    } else {
        buffers.aaManager->apply(buffers.resolveBuffer, buffers.outputBuffer);
    }
}

void GLManager::drawScenes(const ComparisonSettings& configuration, const BufferSet& buffers, bool withOverlay)
{
    buffers.mainBuffer->makeCurrent();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    if (configuration.sampleShading > 0.01f) {
        glEnable(GL_SAMPLE_SHADING);
        glMinSampleShadingARB(configuration.sampleShading);
    } else {
        glDisable(GL_SAMPLE_SHADING);
    }
    glViewport(0, 0, buffers.width, buffers.height);
    glClearColor(0.3f, 0.5f, 0.9f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    TAAStage* const jitteredBy = configuration.taa ? buffers.taaStage : nullptr;
    setSceneCamera(jitteredBy);

    drawTransparencyScene(configuration.alphaToCoverage);
    drawGeometry2DScene();
    drawSubpixelScene();
    drawGeometry3DScene();
    drawTextureScene();
    drawShaderScene();

    setTextCamera(jitteredBy);
    drawLabels(configuration);
    if (withOverlay)
        drawOverlay();
    // The post-process passes draw their quads through this projection: without the jitter.
    if (jitteredBy)
        setTextCamera(nullptr);
    buffers.mainBuffer->release();

    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, buffers.mainBuffer->framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, buffers.resolveBuffer->framebuffer);
    glBlitFramebufferEXT(0, 0, buffers.width, buffers.height, 0, 0, buffers.width, buffers.height,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, 0);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, 0);
}

void GLManager::setSceneCamera(TAAStage* jitteredBy)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (jitteredBy)
        jitteredBy->applyJitter();
    gluPerspective(45.0, float(windowWidth) / float(windowHeight), 0.1f, 40.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);
}

void GLManager::setTextCamera(TAAStage* jitteredBy)
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (jitteredBy)
        jitteredBy->applyJitter();
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLManager::drawLabels(const ComparisonSettings& configuration)
{
    for (const SceneLabel& label : sceneLabels)
        drawText(label.text, label.x, label.y);
    drawText(configuration.statusLine().c_str(), statusLineX, statusLineY);
}

// A frame continues the stage's history when the stage resolved the frame
// before it, in the same mode, and the clock did not jump in between.
void GLManager::drawTemporalAA(const ComparisonSettings& configuration, const BufferSet& buffers)
{
    TAAStage& taa = *buffers.taaStage;
    const bool continues = taa.historyValid && taa.lastFrame + 1 == frameNumber && taa.lastMode == configuration.mode &&
                           !clockJumped;
    TAAStage::FrameKind kind = TAAStage::moving;
    if (!continues)
        kind = TAAStage::startOver;
    else if (animationTime == taa.lastTime && overlayStill)
        kind = TAAStage::still;

    drawVelocityPass(buffers, kind == TAAStage::startOver ? animationTime : taa.lastTime);
    setPostProcessState(buffers.width, buffers.height);
    taa.resolve(taa.chainOutput, buffers.outputBuffer, kind);
    taa.lastFrame = frameNumber;
    taa.lastTime = animationTime;
    taa.lastMode = configuration.mode;
}

// The scenes' motion comes from their own formulas at the two times. The
// labels and the status line stand still over the sky, whose cleared zero
// is already their motion: the layout keeps every scene clear of them
// (tests/taa/VelocityPass_test.cpp), so they are not drawn. Neither is the
// overlay: it changes only between frames, where the neighbourhood clipping
// follows it.
void GLManager::drawVelocityPass(const BufferSet& buffers, float previousTime)
{
    TAAStage& taa = *buffers.taaStage;
    glViewport(0, 0, buffers.width, buffers.height);
    setSceneCamera(&taa);
    SceneMotion motion;
    motion.previousTime = previousTime;
    motion.captureCamera();
    taa.beginVelocity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    // Only the fence's fragments hang on a texture's alpha; a fetch for every
    // other fragment (the grass's, anisotropic) would cost more than its motion.
    taa.alphaTestedVelocityProgram->bind();
    drawTransparency(animationTime, false, fenceTexture, &motion);
    taa.velocityProgram->bind();
    drawGeometry2D(animationTime, &motion);
    drawSubpixel(animationTime, &motion);
    drawGeometry3D(animationTime, &motion);
    drawTexture(animationTime, grassTexture, &motion);
    drawShader(animationTime, sineShader, &motion);
    taa.endVelocity();
}

void GLManager::blitWindowPictureTo(GLuint framebuffer)
{
    // Needs an earlier renderFrame(), which fills the picture and sets windowComposed. The
    // composer is touched only for a composed frame, as it may still be null when none has been
    // drawn.
    blitToWindowSize(windowComposed ? *composer->windowPicture : *outputBuffer, framebuffer, windowWidth,
                     windowHeight);
}
