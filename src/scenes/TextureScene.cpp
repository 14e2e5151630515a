// A grass plane receding into the distance with no mipmaps: texture aliasing
// that shimmers as the texture slides sideways.
#include "compare/GLManager.h"
#include "scenes/SceneMath.h"

void GLManager::drawTextureScene()
{
    glPushMatrix();
    glTranslatef(0.0f, -1.2f, 0.0f);
    glColor3f(1, 1, 1);
    grassTexture->bindTexture(0);
    grassTexture->setFiltering(GL_LINEAR);
    grassTexture->setWrapping(GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 16);
    glEnable(GL_TEXTURE_2D);

    const float u = cosf64(animationTime / 5.0f) * 0.25f + 0.5f;
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(u, 0); glVertex3f(-1, -0.8f, 0);
    glTexCoord2f(u + 1, 0); glVertex3f(1, -0.8f, 0);
    glTexCoord2f(u, 1); glVertex3f(-1, 0.3f, -8);
    glTexCoord2f(u + 1, 1); glVertex3f(1, 0.3f, -8);
    glEnd();
    glPopMatrix();
}
