// Alpha-tested fence on a quad whose height breathes: transparency aliasing,
// and the one place alpha-to-coverage is applied. The texture is stretched
// over the quad, so it moves with the quad's corners.
#include "compare/GLManager.h"
#include "scenes/SceneDrawing.h"
#include "scenes/SceneMath.h"

// Half height of the quad, between 0.1 and 0.9.
static float fenceHalfHeight(float t) { return cosf64(t / 10.0f) / 2.5f + 0.5f; }

static void placeFence() { glTranslatef(-2.0f, 1.1f, 0.0f); }

void drawTransparency(float t, bool alphaToCoverage, GLRenderTexture* fence, const SceneMotion* motion)
{
    glPushMatrix();
    placeFence();
    if (motion)
        placePrevious(*motion, placeFence);
    if (alphaToCoverage)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, 0.5f);
    glColor3f(1, 1, 1);

    fence->bindTexture(0);
    fence->setFiltering(GL_LINEAR);
    fence->setWrapping(GL_REPEAT);

    const float e = fenceHalfHeight(t);
    const float previousE = motion ? fenceHalfHeight(motion->previousTime) : 0.0f;
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; // texture coordinates
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& c : corners) {
        glTexCoord2f(c[0], c[1]);
        if (motion)
            previousVertex(c[0] * 2 - 1, (c[1] * 2 - 1) * previousE, 0);
        glVertex3f(c[0] * 2 - 1, (c[1] * 2 - 1) * e, 0);
    }
    glEnd();

    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glPopMatrix();
}

void GLManager::drawTransparencyScene(bool withAlphaToCoverage)
{
    drawTransparency(animationTime, withAlphaToCoverage, fenceTexture, nullptr);
}
