// While nothing moves, the resolve averages the jittered frames: after 64 of
// them the geometry cells are far closer to a 4 x 4 supersampled picture
// than one frame is, and closer than after 8. The shader pattern, finer than
// either sampling resolves, gets within a fraction of one frame's error;
// the grass is not compared: the texture unit filters each jittered sample
// over a whole pixel, so their average is blurrier than the finer reference.
#include "scenes/SceneCells.h"
#include "taa/TAAFixture.h"

using namespace taa_testing;
using testing_support::Image;

namespace {

const int W = 800, H = 600;

// The six scenes at t = 0 into target, seen through the jittered camera.
void drawFrame(GLManager& m, GLRenderTexture* target, Jitter jitter)
{
    target->makeCurrent();
    glClearColor(0.3f, 0.5f, 0.9f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setFrameCamera(target->width, target->height, jitter);
    drawAllScenes(m, 0.0f, nullptr);
    target->release();
    testing_support::setPostProcessState(W, H);
}

// Mean absolute difference of red, green and blue over one cell.
double cellError(const Image& a, const Image& b, const SceneCell& cell)
{
    double sum = 0.0;
    for (int y = cell.y; y < cell.y + cell.height; ++y)
        for (int x = cell.x; x < cell.x + cell.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
    return sum / (3.0 * cell.width * cell.height);
}

class StillConvergenceTest : public viewer_testing::ViewerTest {};

TEST_F(StillConvergenceTest, TheStillPictureApproachesTheSupersampledOne)
{
    // Reference: 16 samples per pixel on a regular grid, box-filtered.
    const int factor = 4;
    GLRenderTexture large(W * factor, H * factor, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, true);
    drawFrame(m, &large, Jitter{0, 0});
    const Image big = testing_support::readTarget(&large);
    Image reference(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int j = 0; j < factor; ++j)
                    for (int i = 0; i < factor; ++i)
                        sum += big.at(x * factor + i, y * factor + j)[c];
                reference.at(x, y)[c] = uint8_t((sum + factor * factor / 2) / (factor * factor));
            }

    TAAStage stage(W, H);
    GLRenderTexture frame(W, H, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, true);
    GLRenderTexture output(W, H, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    drawFrame(m, &frame, Jitter{0, 0});
    const Image single = testing_support::readTarget(&frame);

    Image afterEight;
    for (int n = 1; n <= 64; ++n) {
        const Jitter jitter = stage.jitter();
        drawFrame(m, &frame, jitter);
        drawVelocity(m, stage, 0.0f, 0.0f);
        stage.resolve(&frame, &output, n == 1 ? TAAStage::startOver : TAAStage::still);
        if (n == 8)
            afterEight = testing_support::readTarget(&output);
    }
    const Image converged = testing_support::readTarget(&output);

    struct Expectation {
        const char* scene;
        double ofOneFrame;  // the largest fraction of one frame's error
        bool betterThanEight;
    };
    const Expectation expectations[] = {{"transparency", 0.4, true}, {"geometry2d", 0.3, true},
                                        {"subpixel", 0.3, true},     {"geometry3d", 0.3, true},
                                        {"shader", 0.25, false}};
    for (const Expectation& e : expectations) {
        const SceneCell& cell = sceneCells[findScene(e.scene)];
        const double one = cellError(single, reference, cell);
        const double eight = cellError(afterEight, reference, cell);
        const double sixtyFour = cellError(converged, reference, cell);
        EXPECT_LT(sixtyFour, e.ofOneFrame * one) << e.scene << ": one frame " << one << ", 64 frames " << sixtyFour;
        if (e.betterThanEight)
            EXPECT_LT(sixtyFour, eight) << e.scene << ": 8 frames " << eight << ", 64 frames " << sixtyFour;
    }
}

}  // namespace
