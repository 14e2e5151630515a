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
    const double now = cellError(picture, supersampledPicture(m, W, H, end), disc);
    const double before = cellError(picture, supersampledPicture(m, W, H, end - 4.0f * step), disc);
    const double oneFrame = cellError(single, supersampledPicture(m, W, H, end), disc);
    EXPECT_LT(now, 0.85 * before) << "against its own time " << now << ", against four frames before " << before;
    EXPECT_LT(now, 0.7 * oneFrame) << "against its own time " << now << ", one frame " << oneFrame;
}

}  // namespace
