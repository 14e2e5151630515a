// A grass plane receding into the distance with no mipmaps: texture aliasing
// that shimmers as the texture slides sideways. The plane stays; its texture
// coordinates slide, so the picture moves along the plane.
#include "compare/GLManager.h"
#include "scenes/SceneDrawing.h"
#include "scenes/SceneMath.h"

// Texture offset across the plane, between 0.25 and 0.75.
static float grassOffset(float t) { return cosf64(t / 5.0f) * 0.25f + 0.5f; }

static void placePlane() { glTranslatef(0.0f, -1.2f, 0.0f); }

void drawTexture(float t, GLRenderTexture* grass, const SceneMotion* motion)
{
    glPushMatrix();
    placePlane();
    if (motion)
        placePrevious(*motion, placePlane);
    glColor3f(1, 1, 1);
    grass->bindTexture(0);
    grass->setFiltering(GL_LINEAR);
    grass->setWrapping(GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 16);
    glEnable(GL_TEXTURE_2D);

    const float u = grassOffset(t);
    // One repeat spans the plane's two units across: what shows at texture
    // coordinate u + s stood 2 (u - previous u) units to the right before.
    const float slide = motion ? 2.0f * (u - grassOffset(motion->previousTime)) : 0.0f;
    const float corners[4][4] = {{0, -1, -0.8f, 0}, {1, 1, -0.8f, 0}, {0, -1, 0.3f, -8}, {1, 1, 0.3f, -8}}; // s, x, y, z
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& c : corners) {
        glTexCoord2f(u + c[0], c[3] == 0 ? 0.0f : 1.0f);
        if (motion)
            previousVertex(c[1] + slide, c[2], c[3]);
        glVertex3f(c[1], c[2], c[3]);
    }
    glEnd();
    glPopMatrix();
}

void GLManager::drawTextureScene()
{
    drawTexture(animationTime, grassTexture, nullptr);
}
