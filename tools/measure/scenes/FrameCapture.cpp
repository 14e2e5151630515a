/*
 * Puts the viewer into a fixed state for one frame and reads finished pictures back from its
 * buffers. prepareFrame comes before the frame is rendered, the capture functions after it.
 */
#include "measure/scenes/FrameCapture.h"

#include "measure/run/Configurations.h"
#include "measure/metrics/ImageOperations.h"
#include "app/Timer.h"
#include "text/MessageOverlay.h"

void prepareFrame(GLManager& manager, float time)
{
    manager.animate = false;
    manager.animationTime = time;
    MessageOverlay& overlay = MessageOverlay::instance();
    overlay.messages.clear();
    overlay.firstVisible = 0;
    overlay.bandHeight = 0.0f;
}

RGBAImage captureWindowPicture(GLManager& manager)
{
    // The blit fills screenshotBuffer, which is read back below; in between, both framebuffer
    // bindings return to 0, whatever the blit left bound.
    manager.blitWindowPictureTo(manager.screenshotBuffer->framebuffer);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, 0);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, 0);
    return RGBAImage::readBack(*manager.screenshotBuffer);
}

RGBAImage captureReferencePicture(GLManager& manager)
{
    // Reducing by referenceScale gives a picture of the window's size only if the buffer is
    // exactly that many times larger both ways.
    RUNTIME_ASSERT(manager.bufferWidth == manager.windowWidth * referenceScale &&
                       manager.bufferHeight == manager.windowHeight * referenceScale,
                   "The reference buffer is " << manager.bufferWidth << "x" << manager.bufferHeight);
    return boxFilterDown(RGBAImage::readBack(*manager.resolveBuffer), referenceScale);
}

