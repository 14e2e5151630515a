// What the temporal anti-aliasing tests share: the frame's camera with a
// jitter, the six scenes drawn through their shared formulas, the viewer's
// velocity pass, its target read back, and where scene points land in the buffer.
#pragma once

#include <cmath>
#include <vector>

#include "compare/ViewerTestFixture.h"

#include <GL/glu.h>

#include "scenes/SceneCells.h"
#include "scenes/SceneDrawing.h"
#include "taa/TAAStage.h"

namespace taa_testing {

struct Point {
    double x, y;
};
struct Vec3 {
    double x, y, z;
};

const double focal = 1.0 / std::tan(22.5 * M_PI / 180.0);
const double aspect = 800.0 / 600.0;

// Continuous buffer position (pixel centres at .5) of a world point, without jitter.
inline Point project(Vec3 p, int width, int height)
{
    const double depth = 6.0 - p.z;
    return Point{(focal / aspect * p.x / depth * 0.5 + 0.5) * width, (focal * p.y / depth * 0.5 + 0.5) * height};
}

// Direction from the eye (0, 0, 6) through a buffer position.
inline Vec3 rayThrough(Point pixel, int width, int height)
{
    return Vec3{(pixel.x / width * 2.0 - 1.0) * aspect / focal, (pixel.y / height * 2.0 - 1.0) / focal, -1.0};
}

// The frame's camera over a width x height buffer, the picture moved by the jitter.
inline void setFrameCamera(int width, int height, Jitter jitter)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(2.0f * jitter.x / float(width), 2.0f * jitter.y / float(height), 0.0f);
    gluPerspective(45.0, 800.0f / 600.0f, 0.1f, 40.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);
}

inline void drawAllScenes(GLManager& m, float t, const SceneMotion* motion)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    drawTransparency(t, false, m.fenceTexture, motion);
    drawGeometry2D(t, motion);
    drawSubpixel(t, motion);
    drawGeometry3D(t, motion);
    drawTexture(t, m.grassTexture, motion);
    drawShader(t, m.sineShader, motion);
    glDisable(GL_DEPTH_TEST);
}

// The six scenes at time t into target, seen through the jittered camera.
inline void drawScenesInto(GLManager& m, GLRenderTexture* target, float t, Jitter jitter)
{
    target->makeCurrent();
    glClearColor(0.3f, 0.5f, 0.9f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setFrameCamera(target->width, target->height, jitter);
    drawAllScenes(m, t, nullptr);
    target->release();
    testing_support::setPostProcessState(target->width, target->height);
}

// The scenes at time t with 16 samples per pixel on a regular grid, box-filtered.
inline testing_support::Image supersampledPicture(GLManager& m, int width, int height, float t)
{
    const int factor = 4;
    GLRenderTexture large(width * factor, height * factor, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, true);
    drawScenesInto(m, &large, t, Jitter{0, 0});
    const testing_support::Image big = testing_support::readTarget(&large);
    testing_support::setPostProcessState(width, height);
    testing_support::Image picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int j = 0; j < factor; ++j)
                    for (int i = 0; i < factor; ++i)
                        sum += big.at(x * factor + i, y * factor + j)[c];
                picture.at(x, y)[c] = uint8_t((sum + factor * factor / 2) / (factor * factor));
            }
    return picture;
}

// Mean absolute difference of red, green and blue over one cell.
inline double cellError(const testing_support::Image& a, const testing_support::Image& b, const SceneCell& cell)
{
    double sum = 0.0;
    for (int y = cell.y; y < cell.y + cell.height; ++y)
        for (int x = cell.x; x < cell.x + cell.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
    return sum / (3.0 * cell.width * cell.height);
}

// The viewer's velocity pass into the stage, the scenes moving from
// previousTime to t (the manager's animation time from then on).
inline void drawVelocity(GLManager& m, TAAStage& stage, float previousTime, float t)
{
    BufferSet buffers = m.currentBuffers();
    buffers.width = stage.width;
    buffers.height = stage.height;
    buffers.taaStage = &stage;
    m.animationTime = t;
    m.drawVelocityPass(buffers, previousTime);
    testing_support::setPostProcessState(stage.width, stage.height);
}

// The velocity target's motion, two floats per pixel, row 0 at the bottom.
inline std::vector<float> readMotion(const TAAStage& stage)
{
    std::vector<float> motion(size_t(stage.width) * size_t(stage.height) * 2);
    glActiveTextureARB(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, stage.velocityTarget->texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RG, GL_FLOAT, motion.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return motion;
}

}  // namespace taa_testing
