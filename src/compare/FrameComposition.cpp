// GLManager::renderFrame: animation clock, the six scenes into mainBuffer,
// labels, status line and overlay, resolve, post-process, and the blit that
// brings the output to the window.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/GLManager.h"

#include <GL/glu.h>

#include "app/stuff.h"
#include "text/MessageOverlay.h"
#include "text/TextRenderer.h"

const GLManager::SceneLabel GLManager::sceneLabels[6] = {
    {"Transparency Aliasing", 150, 60},  {"Geometry Aliasing (2D)", 615, 60}, {"Sub-pixel Aliasing", 1155, 60},
    {"Geometry Aliasing (3D)", 145, 640}, {"Texture Aliasing", 675, 640},     {"Shader Aliasing", 1165, 640},
};

GLenum GLManager::windowBlitFilter() const
{
    // Any change of size in either direction is filtered; only a 1:1 copy is not.
    return (bufferWidth != windowWidth || bufferHeight != windowHeight) ? GL_LINEAR : GL_NEAREST;
}

std::string GLManager::statusLine() const
{
    return formatString("%2.1fx%2.1f OGSSAA %dxMSAA (of which %d are SSAA samples), PPAA: %s, Alpha-to-coverage: %s",
                        scaleX, scaleY, sampleCount, int(float(sampleCount) * sampleShading),
                        ppaaModeNames[aaManager->mode], alphaToCoverage ? "on" : "off");
}

void GLManager::renderFrame()
{
    if (animate) {
        if (animationTimer.running)
            animationTime += float(animationTimer.elapsedMicroseconds() / 100000.0);
        animationTimer.restart();
    }

    mainBuffer->makeCurrent();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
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
    MessageOverlay::instance().draw();
    mainBuffer->release();

    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, mainBuffer->framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, resolveBuffer->framebuffer);
    glBlitFramebufferEXT(0, 0, bufferWidth, bufferHeight, 0, 0, bufferWidth, bufferHeight, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, 0);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, 0);

    aaManager->apply(resolveBuffer, outputBuffer);

    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, outputBuffer->framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebufferEXT(0, 0, bufferWidth, bufferHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                         windowBlitFilter());
    RUNTIME_GL_ASSERT("Blitting of main buffer to backbuffer failed");
}
