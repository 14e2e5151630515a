/*
 * Draws the post-process quad in immediate mode and sets the fixed-function state it relies on:
 * with an identity modelview and a -1 to 1 orthographic projection, the quad's corners land on the
 * viewport's corners.
 */
#include "ppaa/FullscreenQuad.h"

#include <GL/glew.h>
#include <GL/glu.h>

void drawFullscreenQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-1, -1);
    glTexCoord2f(1, 0); glVertex2f(1, -1);
    glTexCoord2f(1, 1); glVertex2f(1, 1);
    glTexCoord2f(0, 1); glVertex2f(-1, 1);
    glEnd();
}

void setPostProcessState(int width, int height)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glUseProgramObjectARB(0);
    glActiveTextureARB(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}
