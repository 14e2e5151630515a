// Ten black lines from about 1.2 down to 0.4 pixels wide and a white sine
// curve of about 0.36 pixels, drawn as triangles: sub-pixel aliasing.
#include "compare/GLManager.h"
#include "scenes/SceneMath.h"

// Corners come in outline order; the two triangles, a b c and c d a, share the diagonal from a to
// c.
static void drawSegmentQuad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy)
{
    glBegin(GL_TRIANGLES);
    glVertex2f(ax, ay);
    glVertex2f(bx, by);
    glVertex2f(cx, cy);
    glVertex2f(cx, cy);
    glVertex2f(dx, dy);
    glVertex2f(ax, ay);
    glEnd();
}

void GLManager::drawSubpixelScene()
{
    const float t = animationTime;
    glPushMatrix();
    glTranslatef(2.0f, 1.1f, 0.0f);

    glColor3f(0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        const float s = float(i) / 10.0f;
        const float y0 = 1.0f - s;
        const float y1 = (0.0f - s) * cosf64(t / 10.0f);
        const float w = sqrtf64(y0) * 0.01f * 0.5f;
        const float theta = atan2f64(y1 - y0, 2.0f);
        const float h = sinf64(theta) * w;
        const float g = cosf64(theta) * w;
        drawSegmentQuad(h - 1, y0 - g, h + 1, y1 - g, 1 - h, y1 + g, -1 - h, y0 + g);
    }

    glColor3f(1, 1, 1);
    for (int j = 0; j < 200; ++j) {
        const float x0 = float(j) * 0.01f - 1.0f;
        // Between 1 and 2, and equal for all 200 segments of a frame, so that neighbouring
        // segments meet.
        const float k = std::fabs(sinf64(t * 0.05f)) + 1.0f;
        const float f0 = sinf64(k * x0 * 10.0f) * 0.3f - 0.6f;
        const float x1 = x0 + 0.01f;
        const float f1 = sinf64(x1 * k * 10.0f) * 0.3f - 0.6f;
        const float theta = atan2f64(f1 - f0, x1 - x0);
        const float l = sinf64(theta) * 0.0015f;
        const float m = cosf64(theta) * 0.0015f;
        drawSegmentQuad(x0 + l, f0 - m, x1 + l, f1 - m, x1 - l, f1 + m, x0 - l, f0 + m);
    }
    glPopMatrix();
}
