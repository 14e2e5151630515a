// GLManager::renderFrame: animation clock, the six scenes into mainBuffer,
// labels, status line and overlay, resolve, post-process, and the blit that
// brings the output to the window. With the split screen, the magnifier, an
// intermediate view or the cost line, the ViewComposer composes the window
// picture instead, drawing each configuration through drawConfiguration.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/GLManager.h"

#include <GL/glu.h>

#include "app/stuff.h"
#include "compare/WindowBlit.h"
#include "controls/Controls.h"
#include "text/MessageOverlay.h"
#include "text/TextRenderer.h"

const GLManager::SceneLabel GLManager::sceneLabels[6] = {
    {"Transparency Aliasing", 150, 60},  {"Geometry Aliasing (2D)", 615, 60}, {"Sub-pixel Aliasing", 1155, 60},
    {"Geometry Aliasing (3D)", 145, 640}, {"Texture Aliasing", 675, 640},     {"Shader Aliasing", 1165, 640},
};

GLenum GLManager::windowBlitFilter() const
{
    return ::windowBlitFilter(bufferWidth, bufferHeight, windowWidth, windowHeight);
}

std::string GLManager::statusLine() const
{
    return settings().statusLine();
}

void GLManager::renderFrame()
{
    if (animate) {
        if (animationTimer.running)
            animationTime += float(animationTimer.elapsedMicroseconds() / 100000.0);
        animationTimer.restart();
    }
    followHelp();

    windowComposed = composer->composesWindow();
    if (windowComposed) {
        composer->composeFrame();
        return;
    }
    drawConfiguration(settings(), currentBuffers(), true);
    blitToWindowSize(*outputBuffer, 0, windowWidth, windowHeight);
    RUNTIME_GL_ASSERT("Blitting of main buffer to backbuffer failed");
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
    buffers.aaManager->apply(buffers.resolveBuffer, buffers.outputBuffer);
    if (marks.meter)
        marks.meter->mark(marks.postProcessed);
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

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, float(windowWidth) / float(windowHeight), 0.1f, 40.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);

    drawTransparencyScene(configuration.alphaToCoverage);
    drawGeometry2DScene();
    drawSubpixelScene();
    drawGeometry3DScene();
    drawTextureScene();
    drawShaderScene();

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    for (const SceneLabel& label : sceneLabels)
        drawText(label.text, label.x, label.y);
    drawText(configuration.statusLine().c_str(), statusLineX, statusLineY);
    if (withOverlay)
        drawOverlay();
    buffers.mainBuffer->release();

    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, buffers.mainBuffer->framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, buffers.resolveBuffer->framebuffer);
    glBlitFramebufferEXT(0, 0, buffers.width, buffers.height, 0, 0, buffers.width, buffers.height,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, 0);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, 0);
}

void GLManager::blitWindowPictureTo(GLuint framebuffer)
{
    blitToWindowSize(windowComposed ? *composer->windowPicture : *outputBuffer, framebuffer, windowWidth,
                     windowHeight);
}
