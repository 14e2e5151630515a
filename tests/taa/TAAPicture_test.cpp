// The resolve's picture against a 4 x 4 supersampled one of the same time.
//
// While nothing moves, the resolve averages the jittered frames: after 64 of
// them the geometry cells are far closer to a 4 x 4 supersampled picture
// than one frame is, and closer than after 8. The shader pattern, finer than
// either sampling resolves, gets within a fraction of one frame's error;
// the grass is not compared: the texture unit filters each jittered sample
// over a whole pixel, so their average is blurrier than the finer reference.
//
// In motion the resolve resamples the history every frame, and a filter
// whose phase falls short for detail near a pixel's size leaves a slowly
// moving edge behind the picture, further the longer the history: the
// turning disc's sectors trailed three frames behind with Catmull-Rom.
// After a second of the disc turning at the viewer's 60 frames a second,
// the output is closer to the supersampled picture of its own time than to
// that of four frames before, and closer than one frame is.
#include "taa/TAAFixture.h"

using namespace taa_testing;
using testing_support::Image;

namespace {

const int W = 800, H = 600;

class StillConvergenceTest : public viewer_testing::ViewerTest {};

TEST_F(StillConvergenceTest, TheStillPictureApproachesTheSupersampledOne)
{
    const Image reference = supersampledPicture(m, W, H, 0.0f);

    TAAStage stage(W, H);
    GLRenderTexture frame(W, H, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, true);
    GLRenderTexture output(W, H, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    drawScenesInto(m, &frame, 0.0f, Jitter{0, 0});
    const Image single = testing_support::readTarget(&frame);

    Image afterEight;
    for (int n = 1; n <= 64; ++n) {
        const Jitter jitter = stage.jitter();
        drawScenesInto(m, &frame, 0.0f, jitter);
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

class SlowMotionTest : public viewer_testing::ViewerTest {};

TEST_F(SlowMotionTest, TheOutputKeepsUpWithTheTurningDisc)
{
    const float start = 40.0f, step = GLManager::animationFrameStep;
    const int frames = 60;
    const float end = start + float(frames - 1) * step;

    TAAStage stage(W, H);
    GLRenderTexture frame(W, H, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, true);
    GLRenderTexture output(W, H, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    for (int n = 0; n < frames; ++n) {
        const float t = start + float(n) * step;
        drawScenesInto(m, &frame, t, stage.jitter());
        drawVelocity(m, stage, n == 0 ? t : t - step, t);
        stage.resolve(&frame, &output, n == 0 ? TAAStage::startOver : TAAStage::moving);
    }
    const Image picture = testing_support::readTarget(&output);
    drawScenesInto(m, &frame, end, Jitter{0, 0});
    const Image single = testing_support::readTarget(&frame);

    const SceneCell& disc = sceneCells[findScene("geometry2d")];
    const Image reference = supersampledPicture(m, W, H, end);
    const double now = cellError(picture, reference, disc);
    const double before = cellError(picture, supersampledPicture(m, W, H, end - 4.0f * step), disc);
    const double oneFrame = cellError(single, reference, disc);
    EXPECT_LT(now, 0.85 * before) << "against its own time " << now << ", against four frames before " << before;
    EXPECT_LT(now, 0.7 * oneFrame) << "against its own time " << now << ", one frame " << oneFrame;
}

}  // namespace
