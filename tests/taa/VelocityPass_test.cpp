// The viewer's velocity pass against the plain way of drawing it: every
// scene through the one program that fetches the coverage, then the labels
// and the status line in black over the motion. The viewer fetches only for
// the fence and leaves the text out, which stands over the sky; the targets
// must not differ in a single bit.
#include <cstring>
#include <string>

#include "taa/TAAFixture.h"
#include "text/TextRenderer.h"

using namespace taa_testing;

namespace {

const int W = 800, H = 600;

// The labels and the status line in black over the stage's velocity target,
// through the jittered 2D camera.
void drawTextInBlack(GLManager& m, TAAStage& stage)
{
    const Jitter jitter = stage.jitter();
    stage.velocityTarget->makeCurrent();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(2.0f * jitter.x / float(stage.width), 2.0f * jitter.y / float(stage.height), 0.0f);
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0, 0, 0);
    for (const GLManager::SceneLabel& label : GLManager::sceneLabels)
        drawText(label.text, label.x, label.y);
    drawText(m.statusLine().c_str(), GLManager::statusLineX, GLManager::statusLineY);
    glColor3f(1, 1, 1);
    stage.velocityTarget->release();
    testing_support::setPostProcessState(stage.width, stage.height);
}

// The scenes moving from previousTime to t drawn the plain way, over what
// the velocity target holds unless asked to clear it.
void drawPlainScenes(GLManager& m, TAAStage& stage, float previousTime, float t, bool clear)
{
    setFrameCamera(stage.width, stage.height, stage.jitter());
    SceneMotion motion;
    motion.previousTime = previousTime;
    motion.captureCamera();
    if (clear) {
        stage.beginVelocity();
    } else {
        stage.velocityTarget->makeCurrent();
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    stage.alphaTestedVelocityProgram->bind();
    drawAllScenes(m, t, &motion);
    stage.endVelocity();
    testing_support::setPostProcessState(stage.width, stage.height);
}

size_t differingPixels(const std::vector<float>& a, const std::vector<float>& b)
{
    size_t count = 0;
    for (size_t i = 0; i < a.size(); i += 2)
        if (std::memcmp(&a[i], &b[i], 2 * sizeof(float)) != 0)
            ++count;
    return count;
}

size_t movingPixels(const std::vector<float>& motion)
{
    size_t count = 0;
    for (size_t i = 0; i < motion.size(); i += 2)
        if (motion[i] != 0.0f || motion[i + 1] != 0.0f)
            ++count;
    return count;
}

class VelocityPassTest : public viewer_testing::ViewerTest {};

TEST_F(VelocityPassTest, EqualsThePlainPassBitForBit)
{
    TAAStage stage(W, H);
    stage.frame = 5;  // a jitter of neither zero nor a half pixel
    struct Times {
        float previousTime, time;
    };
    // A frame's step, a longer one, one where the black lines cross each
    // other and the sine curve, one with the cube near its lowest, and none.
    const Times cases[] = {{60.0f, 60.0f + GLManager::animationFrameStep}, {14.0f, 16.0f}, {30.0f, 31.0f},
                           {78.0f, 79.0f}, {5.0f, 5.0f}};
    for (const Times& c : cases) {
        drawPlainScenes(m, stage, c.previousTime, c.time, true);
        drawTextInBlack(m, stage);
        const std::vector<float> plain = readMotion(stage);
        drawVelocity(m, stage, c.previousTime, c.time);
        const std::vector<float> viewer = readMotion(stage);
        EXPECT_EQ(differingPixels(viewer, plain), 0u) << "from t = " << c.previousTime << " to " << c.time;
        if (c.time != c.previousTime)
            EXPECT_GT(movingPixels(viewer), size_t(W * H / 10)) << "at t = " << c.time;
    }
}

// Every pixel any scene covers at any time of its motions' periods, with
// motion: the text drawn over all of them changes none.
TEST_F(VelocityPassTest, TheTextStandsOverTheSkyAtEveryTime)
{
    TAAStage stage(W, H);
    stage.frame = 5;
    // 100 pi: the cube's tumble, the longest period.
    for (int t = 0; t <= 315; ++t)
        drawPlainScenes(m, stage, float(t) - 1.0f, float(t), t == 0);
    const std::vector<float> scenes = readMotion(stage);
    drawTextInBlack(m, stage);
    const std::vector<float> withText = readMotion(stage);
    EXPECT_GT(movingPixels(scenes), size_t(W * H / 5));
    EXPECT_EQ(differingPixels(withText, scenes), 0u);
}

}  // namespace
