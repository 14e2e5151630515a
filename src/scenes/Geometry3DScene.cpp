// A tumbling cube with coloured faces: geometry aliasing in depth.
#include "compare/GLManager.h"
#include "scenes/SceneMath.h"

// Vertex v takes colour v. The four vertices follow the face's outline, the order GL_POLYGON
// needs.
struct CubeFace {
    float colours[4][3];
    float vertices[4][3];
};

// A unit cube centred on the origin, so it turns about its own middle. The winding differs between
// faces: the first two, on opposite sides, both run counter-clockwise seen from +z, so the scene
// needs face culling off.
static const CubeFace cubeFaces[6] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}},
     {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}}},
    {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
     {{0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}}},
    {{{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}},
     {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}}},
    {{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
     {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}}},
    {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
     {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}}},
    {{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
     {{0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}}},
};

void GLManager::drawGeometry3DScene()
{
    glPushMatrix();
    glTranslatef(-2.0f, -1.2f, 0.0f);
    // The cosine swings the angle between 360 and -360 degrees, so the cube slows, stops and turns
    // back instead of spinning on.
    glRotatef(cosf64(animationTime / 50.0f) * 360.0f, 1, 1, 0);
    for (const CubeFace& face : cubeFaces) {
        glBegin(GL_POLYGON);
        for (int v = 0; v < 4; ++v) {
            glColor3fv(face.colours[v]);
            glVertex3fv(face.vertices[v]);
        }
        glEnd();
    }
    glPopMatrix();
}
