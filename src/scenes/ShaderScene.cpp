// A quad shaded by the sine shader, its pattern sliding sideways: shader
// aliasing. Leaves texturing off, no program and the colour white. The quad
// stays; its texture coordinates slide, so the pattern moves across it.
#include "compare/GLManager.h"
#include "scenes/SceneDrawing.h"
#include "scenes/SceneMath.h"

// Pattern offset across the quad, between 0.01 and 0.09.
static float patternOffset(float t) { return (cosf64(t / 10.0f) / 2.5f + 0.5f) / 10.0f; }

static void placeQuad()
{
    glTranslatef(2.0f, -1.2f, 0.0f);
    glScalef(0.9f, 0.9f, 1.0f);
}

void drawShader(float t, GLFragmentProgram* sine, const SceneMotion* motion)
{
    glPushMatrix();
    placeQuad();
    if (motion)
        placePrevious(*motion, placeQuad);
    glColor3f(1, 1, 1);
    glDisable(GL_TEXTURE_2D);
    if (!motion)
        sine->bind();

    const float u = patternOffset(t);
    // The pattern spans the quad's two units across once.
    const float slide = motion ? 2.0f * (u - patternOffset(motion->previousTime)) : 0.0f;
    const float corners[4][3] = {{0, -1, -1}, {1, 1, -1}, {0, -1, 1}, {1, 1, 1}}; // s, x, y
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& c : corners) {
        glTexCoord2f(u + c[0], c[2] < 0 ? 0.0f : 1.0f);
        if (motion)
            previousVertex(c[1] + slide, c[2], 0);
        glVertex3f(c[1], c[2], 0);
    }
    glEnd();

    if (!motion)
        sine->unbind();
    glPopMatrix();
}

void GLManager::drawShaderScene()
{
    drawShader(animationTime, sineShader, nullptr);
}
