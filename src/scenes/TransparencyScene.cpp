// Alpha-tested fence on a quad whose height breathes: transparency aliasing,
// and the one place alpha-to-coverage is applied.
#include "compare/GLManager.h"
#include "scenes/SceneMath.h"

void GLManager::drawTransparencyScene(bool withAlphaToCoverage)
{
    glPushMatrix();
    glTranslatef(-2.0f, 1.1f, 0.0f);
    if (withAlphaToCoverage)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, 0.5f);
    glColor3f(1, 1, 1);

    fenceTexture->bindTexture(0);
    fenceTexture->setFiltering(GL_LINEAR);
    fenceTexture->setWrapping(GL_REPEAT);

    const float e = cosf64(animationTime / 10.0f) / 2.5f + 0.5f;
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0); glVertex3f(-1, -e, 0);
    glTexCoord2f(1, 0); glVertex3f(1, -e, 0);
    glTexCoord2f(0, 1); glVertex3f(-1, e, 0);
    glTexCoord2f(1, 1); glVertex3f(1, e, 0);
    glEnd();

    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glPopMatrix();
}
