// A quad shaded by the sine shader, its pattern sliding sideways: shader
// aliasing. Leaves texturing off, no program and the colour white.
#include "compare/GLManager.h"
#include "scenes/SceneMath.h"

void GLManager::drawShaderScene()
{
    glPushMatrix();
    glTranslatef(2.0f, -1.2f, 0.0f);
    glScalef(0.9f, 0.9f, 1.0f);
    glColor3f(1, 1, 1);
    glDisable(GL_TEXTURE_2D);
    sineShader->bind();

    const float u = (cosf64(animationTime / 10.0f) / 2.5f + 0.5f) / 10.0f;
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(u, 0); glVertex3f(-1, -1, 0);
    glTexCoord2f(u + 1, 0); glVertex3f(1, -1, 0);
    glTexCoord2f(u, 1); glVertex3f(-1, 1, 0);
    glTexCoord2f(u + 1, 1); glVertex3f(1, 1, 0);
    glEnd();

    sineShader->unbind();
    glPopMatrix();
}
