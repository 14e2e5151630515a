// A slowly turning disc of 22 black and white sectors: geometry aliasing on
// edges of every slope. Turns 2D texturing off for the scenes that follow.
#include "compare/GLManager.h"
#include "scenes/SceneDrawing.h"
#include "scenes/SceneMath.h"

static void placeDisc()
{
    glTranslatef(0.0f, 1.1f, 0.0f);
    glScalef(0.9f, 0.9f, 1.0f);
}

// Walks the 22 sectors' edge points from the disc's angle at time t: one
// radian per 100 units of t, from +y towards +x.
struct DiscEdges {
    explicit DiscEdges(float t) : a(t / 100.0f) { point(); }
    void next()
    {
        a = a + 0.28559932f; // 2 pi / 22
        point();
    }
    void point()
    {
        x = sinf64(a);
        y = cosf64(a);
    }
    float a, x, y;
};

void drawGeometry2D(float t, const SceneMotion* motion)
{
    glPushMatrix();
    placeDisc();
    if (motion)
        placePrevious(*motion, placeDisc);
    glDisable(GL_TEXTURE_2D);

    DiscEdges edge(t);
    DiscEdges previousEdge(motion ? motion->previousTime : t);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 22; ++i) {
        const float c = (i % 2 == 1) ? 1.0f : 0.0f;
        glColor3f(c, c, c);
        if (motion)
            previousVertex(0, 0, 0);
        glVertex3f(0, 0, 0);
        if (motion)
            previousVertex(previousEdge.x, previousEdge.y, 0);
        glVertex3f(edge.x, edge.y, 0);
        // The far edge point is reused bit for bit as the next near edge: no seams.
        edge.next();
        previousEdge.next();
        if (motion)
            previousVertex(previousEdge.x, previousEdge.y, 0);
        glVertex3f(edge.x, edge.y, 0);
    }
    glEnd();
    glPopMatrix();
}

void GLManager::drawGeometry2DScene()
{
    drawGeometry2D(animationTime, nullptr);
}
