/*
 * Picks a blit filter by comparing the two sizes and copies the colour buffer with it.
 */
#include "compare/WindowBlit.h"

// For an 800 x 600 window, an 800 x 600 source gives nearest and 1600 x 600 gives linear.
GLenum windowBlitFilter(int width, int height, int windowWidth, int windowHeight)
{
    return (width != windowWidth || height != windowHeight) ? GL_LINEAR : GL_NEAREST;
}

void blitToWindowSize(const GLRenderTexture& source, GLuint target, int windowWidth, int windowHeight)
{
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, source.framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebufferEXT(0, 0, source.width, source.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                         windowBlitFilter(source.width, source.height, windowWidth, windowHeight));
}
