// A tumbling cube with coloured faces: geometry aliasing in depth. Its
// vertices stay; the rotation moves them.
#include "compare/GLManager.h"
#include "scenes/SceneDrawing.h"
#include "scenes/SceneMath.h"

// Colours and vertices pair up by index. The corners must follow the face's outline, because
// GL_POLYGON joins them in the order given.
struct CubeFace {
    float colours[4][3];
    float vertices[4][3];
};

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

// The tumble: cos(t / 50) x 360 degrees about (1, 1, 0).
static void placeCube(float t)
{
    // Translating before rotating in the code makes the cube turn about its own centre and then
    // moves it into place.
    glTranslatef(-2.0f, -1.2f, 0.0f);
    // At t = 0 the angle is 360 degrees, near t = 78.5 it is 0 and near t = 157 it is -360, after
    // which the cube turns back.
    glRotatef(cosf64(t / 50.0f) * 360.0f, 1, 1, 0);
}

void drawGeometry3D(float t, const SceneMotion* motion)
{
    glPushMatrix();
    placeCube(t);
    if (motion)
        placePrevious(*motion, [motion] { placeCube(motion->previousTime); });
    for (const CubeFace& face : cubeFaces) {
        glBegin(GL_POLYGON);
        for (int v = 0; v < 4; ++v) {
            glColor3fv(face.colours[v]);
            // Comes before glVertex3fv, which emits the vertex with the attributes current at that
            // moment. Passing the same corner for both times is right because only the matrices
            // differ between frames.
            if (motion)
                previousVertex(face.vertices[v][0], face.vertices[v][1], face.vertices[v][2]);
            glVertex3fv(face.vertices[v]);
        }
        glEnd();
    }
    // Restores the modelview only; texture matrix 1 keeps what placePrevious() loaded.
    glPopMatrix();
}

void GLManager::drawGeometry3DScene()
{
    drawGeometry3D(animationTime, nullptr);
}
