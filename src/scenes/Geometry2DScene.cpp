// A slowly turning disc of 22 black and white sectors: geometry aliasing on
// edges of every slope. Turns 2D texturing off for the scenes that follow.
#include "compare/GLManager.h"
#include "scenes/SceneMath.h"

void GLManager::drawGeometry2DScene()
{
    glPushMatrix();
    glTranslatef(0.0f, 1.1f, 0.0f);
    glScalef(0.9f, 0.9f, 1.0f);
    glDisable(GL_TEXTURE_2D);

    const float sectorAngle = 0.28559932f; // 2 pi / 22
    float a = animationTime / 100.0f;
    float px = sinf64(a), py = cosf64(a);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 22; ++i) {
        const float c = (i % 2 == 1) ? 1.0f : 0.0f;
        glColor3f(c, c, c);
        glVertex3f(0, 0, 0);
        glVertex3f(px, py, 0);
        // The far edge point is reused bit for bit as the next near edge: no seams.
        a = a + sectorAngle;
        px = sinf64(a);
        py = cosf64(a);
        glVertex3f(px, py, 0);
    }
    glEnd();
    glPopMatrix();
}
