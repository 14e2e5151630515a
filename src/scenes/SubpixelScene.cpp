// Ten black lines from about 1.2 down to 0.4 pixels wide and a white sine
// curve of about 0.36 pixels, drawn as triangles: sub-pixel aliasing. The
// lines' right ends swing and the curve's frequency changes with t; each
// vertex moves from where the same formula put it at the previous time.
#include "compare/GLManager.h"
#include "scenes/SceneDrawing.h"
#include "scenes/SceneMath.h"

// The four corners of one segment's quad, drawn as two triangles a b c, c d a.
struct SegmentQuad {
    float x[4], y[4];
};

// Black line i at time t, from (-1, y0) to (1, y1).
static SegmentQuad blackLine(int i, float t)
{
    const float s = float(i) / 10.0f;
    const float y0 = 1.0f - s;
    const float y1 = (0.0f - s) * cosf64(t / 10.0f);
    const float w = sqrtf64(y0) * 0.01f * 0.5f;
    const float theta = atan2f64(y1 - y0, 2.0f);
    const float h = sinf64(theta) * w;
    const float g = cosf64(theta) * w;
    return SegmentQuad{{h - 1, h + 1, 1 - h, -1 - h}, {y0 - g, y1 - g, y1 + g, y0 + g}};
}

// Segment j of the sine curve y = 0.3 sin(10 k x) - 0.6 at time t.
static SegmentQuad sineSegment(int j, float t)
{
    const float x0 = float(j) * 0.01f - 1.0f;
    const float k = std::fabs(sinf64(t * 0.05f)) + 1.0f;
    const float f0 = sinf64(k * x0 * 10.0f) * 0.3f - 0.6f;
    const float x1 = x0 + 0.01f;
    const float f1 = sinf64(x1 * k * 10.0f) * 0.3f - 0.6f;
    const float theta = atan2f64(f1 - f0, x1 - x0);
    const float l = sinf64(theta) * 0.0015f;
    const float m = cosf64(theta) * 0.0015f;
    return SegmentQuad{{x0 + l, x1 + l, x1 - l, x0 - l}, {f0 - m, f1 - m, f1 + m, f0 + m}};
}

static void drawSegmentQuad(const SegmentQuad& quad, const SegmentQuad* previous)
{
    static const int order[6] = {0, 1, 2, 2, 3, 0};
    glBegin(GL_TRIANGLES);
    for (int corner : order) {
        if (previous)
            previousVertex(previous->x[corner], previous->y[corner], 0);
        glVertex2f(quad.x[corner], quad.y[corner]);
    }
    glEnd();
}

static void placeLines() { glTranslatef(2.0f, 1.1f, 0.0f); }

void drawSubpixel(float t, const SceneMotion* motion)
{
    glPushMatrix();
    placeLines();
    if (motion)
        placePrevious(*motion, placeLines);

    glColor3f(0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        const SegmentQuad previous = motion ? blackLine(i, motion->previousTime) : SegmentQuad{};
        drawSegmentQuad(blackLine(i, t), motion ? &previous : nullptr);
    }
    glColor3f(1, 1, 1);
    for (int j = 0; j < 200; ++j) {
        const SegmentQuad previous = motion ? sineSegment(j, motion->previousTime) : SegmentQuad{};
        drawSegmentQuad(sineSegment(j, t), motion ? &previous : nullptr);
    }
    glPopMatrix();
}

void GLManager::drawSubpixelScene()
{
    drawSubpixel(animationTime, nullptr);
}
