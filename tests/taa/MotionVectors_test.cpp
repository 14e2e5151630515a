// The velocity pass against the scenes' motion worked out by hand: for each
// moving scene, the pixels over a stretch of its surface hold the motion of
// the surface point under their centre, in pixels, with the jitter cancelled.
#include <functional>
#include <string>

#include "taa/TAAFixture.h"

using namespace taa_testing;

namespace {

const int W = 800, H = 600;

double fenceHalfHeight(double t) { return std::cos(t / 10.0) / 2.5 + 0.5; }
double grassOffset(double t) { return std::cos(t / 5.0) * 0.25 + 0.5; }
double patternOffset(double t) { return (std::cos(t / 10.0) / 2.5 + 0.5) / 10.0; }
double sineFactor(double t) { return std::fabs(std::sin(t * 0.05)) + 1.0; }
double sineCurve(double x, double t) { return std::sin(10.0 * sineFactor(t) * x) * 0.3 - 0.6; }
double lineRightEnd(int i, double t) { return -0.1 * i * std::cos(t / 10.0); }

// Where the point of the scene plane z = 0 under a buffer position lies.
Vec3 onScenePlane(Point p)
{
    const Vec3 d = rayThrough(p, W, H);
    return Vec3{6.0 * d.x, 6.0 * d.y, 0.0};
}

// Rotation by `degrees` about the unit axis (1, 1, 0) / sqrt 2, as glRotatef.
Vec3 rotateCube(Vec3 v, double degrees)
{
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), k = 1.0 / std::sqrt(2.0);
    const Vec3 axis{k, k, 0};
    const double dot = axis.x * v.x + axis.y * v.y;
    const Vec3 cross{axis.y * v.z, -axis.x * v.z, axis.x * v.y - axis.y * v.x};
    return Vec3{v.x * c + cross.x * s + axis.x * dot * (1 - c), v.y * c + cross.y * s + axis.y * dot * (1 - c),
                v.z * c + cross.z * s};
}
double cubeAngle(double t) { return std::cos(t / 50.0) * 360.0; }

// One scene's case: the times, the stretch of buffer pixels to look at, and
// for a pixel the surface point under its centre now and at the previous
// time; false where the pixel is not on the stretch of surface.
struct MotionCase {
    const char* scene;
    float previousTime, time;
    int x0, y0, x1, y1;    // pixels looked at, x0 <= x < x1, y0 <= y < y1
    bool everyPixelDrawn;  // false: pixels the scene leaves empty (fence holes, beside thin lines) are skipped
    std::function<bool(Point, Vec3&, Vec3&)> surface;
};

Point projectedCorner(double x, double y) { return project(Vec3{x, y, 0}, W, H); }

std::vector<MotionCase> motionCases()
{
    std::vector<MotionCase> cases;
    auto box = [](double x0, double y0, double x1, double y1, int (&b)[4]) {
        const Point low = projectedCorner(x0, y0), high = projectedCorner(x1, y1);
        b[0] = int(low.x), b[1] = int(low.y), b[2] = int(high.x), b[3] = int(high.y);
    };
    int b[4];

    // Fence: the texture stretches with the breathing quad.
    box(-2.8, 1.1 - 0.4, -1.2, 1.1 + 0.4, b);
    cases.push_back({"fence", 14, 16, b[0], b[1], b[2], b[3], false, [](Point p, Vec3& now, Vec3& before) {
                         now = onScenePlane(p);
                         before = Vec3{now.x, 1.1 + (now.y - 1.1) * fenceHalfHeight(14) / fenceHalfHeight(16), 0};
                         return true;
                     }});
    // Disc: turns by (t1 - t0) / 100 radians from +y towards +x.
    box(-0.6, 1.1 - 0.6, 0.6, 1.1 + 0.6, b);
    cases.push_back({"disc", 14, 16, b[0], b[1], b[2], b[3], true, [](Point p, Vec3& now, Vec3& before) {
                         now = onScenePlane(p);
                         const double x = now.x / 0.9, y = (now.y - 1.1) / 0.9, r = std::hypot(x, y);
                         if (r < 0.1 || r > 0.8)
                             return false;
                         const double angle = std::atan2(x, y) - 0.02;
                         before = Vec3{0.9 * r * std::sin(angle), 1.1 + 0.9 * r * std::cos(angle), 0};
                         return true;
                     }});
    // Second black line: its right end swings, the left end stays. Its
    // left half, where no other line comes near it.
    box(2.0 - 0.8, 1.1 - 0.3, 2.0, 1.1 + 1.0, b);
    cases.push_back({"line", 10, 20, b[0], b[1], b[2], b[3], false, [](Point p, Vec3& now, Vec3& before) {
                         now = onScenePlane(p);
                         const double x = now.x - 2.0, y = now.y - 1.1, along = (x + 1.0) / 2.0;
                         const double centre = 0.9 + along * (lineRightEnd(1, 20) - 0.9);
                         if (std::fabs(y - centre) > 0.008)
                             return false;
                         before = Vec3{now.x, now.y - along * (lineRightEnd(1, 20) - lineRightEnd(1, 10)), 0};
                         return true;
                     }});
    // Sine curve: each point moves up or down as the frequency changes. Its
    // left half, which the black lines do not cross.
    box(2.0 - 0.9, 1.1 - 0.95, 2.0 - 0.1, 1.1 - 0.25, b);
    cases.push_back({"sine curve", 10, 10.5f, b[0], b[1], b[2], b[3], false, [](Point p, Vec3& now, Vec3& before) {
                         now = onScenePlane(p);
                         const double x = now.x - 2.0, y = now.y - 1.1;
                         double nearest = x, distance = 1e9;
                         for (int i = -400; i <= 400; ++i) {
                             const double cx = x + i * 0.00005, d = std::hypot(cx - x, sineCurve(cx, 10.5) - y);
                             if (d < distance)
                                 distance = d, nearest = cx;
                         }
                         if (distance > 0.0015)
                             return false;
                         before = Vec3{now.x, now.y - (sineCurve(nearest, 10.5) - sineCurve(nearest, 10)), 0};
                         return true;
                     }});
    // Cube: the front face (z = +0.5 before the turn), near its centre.
    {
        const Vec3 centre{-2.0, -1.2, 0.0};
        const Vec3 faceCentre = rotateCube(Vec3{0, 0, 0.5}, cubeAngle(16));
        const Point at = project(Vec3{centre.x + faceCentre.x, centre.y + faceCentre.y, faceCentre.z}, W, H);
        cases.push_back({"cube", 14, 16, int(at.x) - 12, int(at.y) - 12, int(at.x) + 12, int(at.y) + 12, true,
                         [centre](Point p, Vec3& now, Vec3& before) {
                             const Vec3 n = rotateCube(Vec3{0, 0, 1}, cubeAngle(16));
                             const Vec3 d = rayThrough(p, W, H);
                             // Eye (0, 0, 6) + s d on the face's plane n . (q - centre) = 0.5.
                             const double s = (0.5 - (n.x * -centre.x + n.y * -centre.y + n.z * (6 - centre.z))) /
                                              (n.x * d.x + n.y * d.y + n.z * d.z);
                             now = Vec3{s * d.x, s * d.y, 6 + s * d.z};
                             const Vec3 object =
                                 rotateCube(Vec3{now.x - centre.x, now.y - centre.y, now.z - centre.z}, -cubeAngle(16));
                             const Vec3 turned = rotateCube(object, cubeAngle(14));
                             before = Vec3{centre.x + turned.x, centre.y + turned.y, centre.z + turned.z};
                             return true;
                         }});
    }
    // Grass plane: the texture slides along x by 2 x the change of its offset.
    {
        const Point low = project(Vec3{-0.5, -1.2 - 0.8 + 1.1 * 0.1, -0.8}, W, H);
        const Point high = project(Vec3{0.5, -1.2 - 0.8 + 1.1 * 0.5, -4.0}, W, H);
        cases.push_back({"grass", 14, 16, int(low.x), int(low.y), int(high.x), int(high.y), true,
                         [](Point p, Vec3& now, Vec3& before) {
                             // The plane: z = -8 v, y = -2.0 + 1.1 v.
                             const Vec3 d = rayThrough(p, W, H);
                             const double s = (-2.0 - 1.1 * 6.0 / 8.0) / (d.y - 1.1 / 8.0);
                             now = Vec3{s * d.x, s * d.y, 6 + s * d.z};
                             before = Vec3{now.x + 2.0 * (grassOffset(16) - grassOffset(14)), now.y, now.z};
                             return true;
                         }});
    }
    // Shader quad: the pattern slides along x by 2 x 0.9 x the change of its offset.
    box(2.0 - 0.7, -1.2 - 0.7, 2.0 + 0.7, -1.2 + 0.7, b);
    cases.push_back({"shader", 14, 16, b[0], b[1], b[2], b[3], true, [](Point p, Vec3& now, Vec3& before) {
                         now = onScenePlane(p);
                         before = Vec3{now.x + 1.8 * (patternOffset(16) - patternOffset(14)), now.y, 0};
                         return true;
                     }});
    return cases;
}

class MotionVectorsTest : public viewer_testing::ViewerTest {};

TEST_F(MotionVectorsTest, EachPixelHoldsTheMotionOfTheSurfacePointUnderItsCentre)
{
    TAAStage stage(W, H);
    stage.frame = 5;  // a jitter of neither zero nor a half pixel
    const Jitter jitter = stage.jitter();
    ASSERT_GT(std::fabs(jitter.x), 0.05f);
    ASSERT_GT(std::fabs(jitter.y), 0.05f);

    for (const MotionCase& c : motionCases()) {
        drawVelocity(m, stage, c.previousTime, c.time);
        const std::vector<float> motion = readMotion(stage);
        int checked = 0, wrong = 0;
        double largest = 0.0;
        std::string firstWrong;
        for (int y = c.y0; y < c.y1; ++y)
            for (int x = c.x0; x < c.x1; ++x) {
                const float* v = &motion[(size_t(y) * W + size_t(x)) * 2];
                if (!c.everyPixelDrawn && v[0] == 0.0f && v[1] == 0.0f)
                    continue;
                // The jittered pixel centre shows the unjittered point at centre - jitter.
                Vec3 now, before;
                if (!c.surface(Point{x + 0.5 - jitter.x, y + 0.5 - jitter.y}, now, before))
                    continue;
                const Point a = project(now, W, H), b = project(before, W, H);
                const double ex = a.x - b.x, ey = a.y - b.y;
                const double tolerance = 0.06 + 0.01 * std::hypot(ex, ey);
                largest = std::max(largest, std::hypot(ex, ey));
                ++checked;
                if (std::fabs(v[0] - ex) > tolerance || std::fabs(v[1] - ey) > tolerance) {
                    if (wrong++ == 0)
                        firstWrong = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                                     std::to_string(v[0]) + ", " + std::to_string(v[1]) + " instead of " +
                                     std::to_string(ex) + ", " + std::to_string(ey);
                }
            }
        EXPECT_GT(checked, 40) << c.scene;
        EXPECT_GT(largest, 1.0) << c.scene << ": the case should move by more than a pixel";
        EXPECT_EQ(wrong, 0) << c.scene << " of " << checked << " pixels, first " << firstWrong;
    }
}

}  // namespace
