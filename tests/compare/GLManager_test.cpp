/*
 * Drives a GLManager in a real GL context and checks its buffer set, its status line, its
 * animation clock and how it reports GL errors. Tests write the settings straight into the
 * fixture's manager m, call createBuffers where buffer sizes or sample counts must follow, and
 * render a frame to prove that the result works. Key releases and presets go through the handlers
 * a user would reach. Many tests end with a glGetError check, so a GL error left by an earlier
 * step in the same test shows up there.
 */
#include <stdexcept>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"

using testing::HasSubstr;
using testing::StartsWith;
using viewer_testing::ViewerTest;

namespace {

using GLManagerTest = ViewerTest;

TEST_F(GLManagerTest, StartsWithNeutralSettingsAndAWindowSizedBufferSet)
{
    // The limit differs between drivers, so the expected value is asked from the same context
    // instead of being written down.
    GLint driverMaxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &driverMaxSamples);

    EXPECT_TRUE(m.buffersCreated);
    EXPECT_EQ(m.windowWidth, 800);
    EXPECT_EQ(m.windowHeight, 600);
    EXPECT_EQ(m.scaleX, 1.0f);
    EXPECT_EQ(m.scaleY, 1.0f);
    EXPECT_EQ(m.sampleCount, 1);
    EXPECT_EQ(m.maxSamples, driverMaxSamples);
    EXPECT_EQ(m.sampleShading, 0.0f);
    EXPECT_EQ(m.aaManager->mode, PPAA_NONE);
    EXPECT_FALSE(m.alphaToCoverage);
    EXPECT_TRUE(m.animate);
    EXPECT_TRUE(m.animationTimer.running);
    // An exact comparison is right here: the clock moves only when frames are rendered, and none
    // has been yet.
    EXPECT_EQ(m.animationTime, 0.0f);
    EXPECT_EQ(m.bufferWidth, 800);
    EXPECT_EQ(m.bufferHeight, 600);

    EXPECT_EQ(m.mainBuffer->samples, 1);
    EXPECT_TRUE(m.mainBuffer->depth);
    // These two receive finished images and need neither several samples nor depth; only the main
    // buffer, where the scene is drawn, has a depth buffer.
    for (GLRenderTexture* single : {m.resolveBuffer, m.outputBuffer}) {
        EXPECT_EQ(single->samples, 1);
        EXPECT_FALSE(single->depth);
        EXPECT_EQ(single->width, 800);
        EXPECT_EQ(single->height, 600);
    }
    EXPECT_EQ(m.screenshotBuffer->width, 800);
    EXPECT_EQ(m.screenshotBuffer->height, 600);
    EXPECT_EQ(m.screenshotBuffer->samples, 1);
    EXPECT_NE(m.grassTexture, nullptr);
    EXPECT_NE(m.fenceTexture, nullptr);
    EXPECT_NE(m.sineShader, nullptr);
    EXPECT_EQ(viewer_testing::overlay().screenWidth, 800);
    EXPECT_EQ(viewer_testing::overlay().screenHeight, 600);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLManagerTest, PostsTheControlsHelpAtConstruction)
{
    // The overlay is shared and may hold messages from the fixture's own manager, so only those
    // posted after this point are counted.
    const size_t before = viewer_testing::overlay().messages.size();
    GLManager another;
    const std::vector<std::string> posted = viewer_testing::messagesSince(before);
    // An ASSERT, because front and back must not be called on an empty list.
    ASSERT_EQ(posted.size(), 6u);
    EXPECT_EQ(posted.front(), "Controls: (press h to repeat this message)");
    EXPECT_EQ(posted.back(), "1-8: presets (noAA, 4xMSAA, 2x2OGSSAA, 4xSGSSAA, FXAA, SMAA, 1.5x1.5OGSSAA+SMAA, best)");
}

// Scales and the buffer size they must give for the 800 by 600 window: 1.5 in both directions
// gives 1200 by 900.
struct BufferSizeCase {
    float scaleX, scaleY;
    int width, height;
    GLenum windowFilter;
};

// Cases are named by the buffer size they give: "400x300".
std::string bufferSizeName(const BufferSizeCase& c) { return std::to_string(c.width) + "x" + std::to_string(c.height); }
void PrintTo(const BufferSizeCase& c, std::ostream* out) { *out << bufferSizeName(c); }

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class BufferSizeTest : public ViewerTest, public testing::WithParamInterface<BufferSizeCase> {};

TEST_P(BufferSizeTest, BufferSetFollowsTheScalesAndRendersCleanly)
{
    const BufferSizeCase& c = GetParam();
    m.scaleX = c.scaleX;
    m.scaleY = c.scaleY;
    // Setting the scales alone changes no buffer; the rebuild makes them count.
    m.createBuffers();

    EXPECT_EQ(m.bufferWidth, c.width);
    EXPECT_EQ(m.bufferHeight, c.height);
    // The luma target belongs to the anti-aliasing manager but must follow the scales as well, or
    // the post-process passes would sample a texture of another size.
    for (GLRenderTexture* buffer : {m.mainBuffer, m.resolveBuffer, m.outputBuffer, m.aaManager->lumaTarget}) {
        EXPECT_EQ(buffer->width, c.width);
        EXPECT_EQ(buffer->height, c.height);
    }
    // Screenshots show what the window shows, so this buffer keeps the window's size at any scale.
    EXPECT_EQ(m.screenshotBuffer->width, 800);
    // Copying pixel for pixel needs no filter, so GL_NEAREST is expected only where both scales
    // are 1.
    EXPECT_EQ(m.windowBlitFilter(), c.windowFilter);

    m.renderFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Any size change, in either direction, is filtered on its way to the window.
INSTANTIATE_TEST_SUITE_P(Scales, BufferSizeTest,
                         testing::Values(BufferSizeCase{0.5f, 0.5f, 400, 300, GL_LINEAR},
                                         BufferSizeCase{1.0f, 1.0f, 800, 600, GL_NEAREST},
                                         BufferSizeCase{1.5f, 1.5f, 1200, 900, GL_LINEAR},
                                         BufferSizeCase{2.0f, 2.0f, 1600, 1200, GL_LINEAR},
                                         BufferSizeCase{2.0f, 0.5f, 1600, 300, GL_LINEAR},
                                         BufferSizeCase{1.0f, 2.0f, 800, 1200, GL_LINEAR}),
                         [](const testing::TestParamInfo<BufferSizeCase>& info) { return bufferSizeName(info.param); });

// A rebuild must carry the chosen mode over. For each mode this scales up with two samples,
// rebuilds twice, renders, and goes back to one sample at scale 1.
TEST_F(GLManagerTest, EveryModeSurvivesRebuildsOfSampleCountAndScale)
{
    for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
        SCOPED_TRACE(ppaaModeNames[mode]);
        m.aaManager->mode = mode;
        m.sampleCount = 2;
        m.scaleX = 1.5f;
        m.createBuffers();
        EXPECT_EQ(m.aaManager->mode, mode);
        EXPECT_EQ(m.mainBuffer->samples, 2);

        // A second rebuild with unchanged settings gives the same set.
        m.createBuffers();
        EXPECT_EQ(m.aaManager->mode, mode);
        EXPECT_EQ(m.bufferWidth, 1200);
        EXPECT_EQ(m.bufferHeight, 600);
        EXPECT_EQ(m.mainBuffer->samples, 2);
        m.renderFrame();

        // Back to the starting values, so that the next mode does not begin with the settings of
        // this one.
        m.sampleCount = 1;
        m.scaleX = 1.0f;
        m.createBuffers();
        EXPECT_EQ(m.aaManager->mode, mode);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// How many GL names of each kind are in use.
std::vector<size_t> liveGLObjectCounts()
{
    // One count per kind, in the order liveGLObjects lists them, so two results can be compared as
    // wholes.
    std::vector<size_t> counts;
    for (const std::vector<GLuint>& names : testing_support::liveGLObjects())
        counts.push_back(names.size());
    return counts;
}

TEST_F(GLManagerTest, EveryRebuildDeletesTheGLObjectsOfTheSetItReplaces)
{
    // Renders each mode once before counting, so that objects made on first use belong to the
    // baseline and don't look like leaks later.
    for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
        m.aaManager->mode = mode;
        m.renderFrame();
    }
    const std::vector<size_t> before = liveGLObjectCounts();
    // Guards against an empty comparison: if the helper found no objects at all, the equal counts
    // below would prove nothing.
    ASSERT_GT(before[0], 0u);
    const struct {
        const char* name;
        void (*step)();
    } rebuilds[] = {
        {"sample count up", incrementSampleCount}, {"scale x up", increaseScaleX},
        {"scale y up", increaseScaleY},            {"scale y at its bound", increaseScaleY},
        {"preset 8", [] { applyPreset(8); }},      {"preset 1", [] { applyPreset(1); }},
    };
    // The steps run in order on the same manager, each starting from the settings the one before
    // left.
    for (const auto& rebuild : rebuilds) {
        SCOPED_TRACE(rebuild.name);
        rebuild.step();
        m.renderFrame();
        // Equality catches both directions: a higher count means the old set was not deleted, a
        // lower one that something still needed was.
        EXPECT_EQ(liveGLObjectCounts(), before);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct StatusCase {
    const char* name;
    float scaleX, scaleY;
    // Samples and shading together decide the SSAA count in the text: 4 samples at 0.25 give 1,
    // and 2 at 0.75 give 1.5, shown as 1.
    int sampleCount;
    float sampleShading;
    PPAAMode mode;
    bool alphaToCoverage;
    const char* expected;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class StatusLineTest : public ViewerTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLineTest, NamesTheActiveConfiguration)
{
    const StatusCase& c = GetParam();
    // The settings are written without a rebuild, so the line must be made from them and not from
    // the buffers, which still have their old size.
    m.scaleX = c.scaleX;
    m.scaleY = c.scaleY;
    m.sampleCount = c.sampleCount;
    m.sampleShading = c.sampleShading;
    m.aaManager->mode = c.mode;
    m.alphaToCoverage = c.alphaToCoverage;
    EXPECT_EQ(m.statusLine(), c.expected);
}

// The SSAA count is samples x shading truncated: 2 x 0.75 shows 1, 4 x 0.75 shows 3.
INSTANTIATE_TEST_SUITE_P(
    Settings, StatusLineTest,
    testing::Values(
        StatusCase{"startUp", 1.0f, 1.0f, 1, 0.0f, PPAA_NONE, false,
                   "1.0x1.0 OGSSAA 1xMSAA (of which 0 are SSAA samples), PPAA: None, Alpha-to-coverage: off"},
        StatusCase{"smaaAtOneAndAHalf", 1.5f, 1.5f, 1, 0.0f, PPAA_SMAA, false,
                   "1.5x1.5 OGSSAA 1xMSAA (of which 0 are SSAA samples), PPAA: SMAA, Alpha-to-coverage: off"},
        StatusCase{"fxaaFourSamplesQuarterShadedAlphaToCoverage", 1.0f, 1.0f, 4, 0.25f, PPAA_FXAA, true,
                   "1.0x1.0 OGSSAA 4xMSAA (of which 1 are SSAA samples), PPAA: FXAA, Alpha-to-coverage: on"},
        StatusCase{"pxaaOneSampleFullyShaded", 1.0f, 1.0f, 1, 1.0f, PPAA_PXAA, false,
                   "1.0x1.0 OGSSAA 1xMSAA (of which 1 are SSAA samples), PPAA: PXAA, Alpha-to-coverage: off"},
        StatusCase{"tpxaaWideAndFlatTwoSamples", 2.0f, 0.5f, 2, 0.75f, PPAA_TPXAA, true,
                   "2.0x0.5 OGSSAA 2xMSAA (of which 1 are SSAA samples), PPAA: TPXAA, Alpha-to-coverage: on"},
        StatusCase{"noneNarrowAndTallFourSamples", 0.5f, 2.0f, 4, 0.75f, PPAA_NONE, false,
                   "0.5x2.0 OGSSAA 4xMSAA (of which 3 are SSAA samples), PPAA: None, Alpha-to-coverage: off"},
        StatusCase{"smaaEverythingAtItsMaximum", 2.0f, 2.0f, 4, 1.0f, PPAA_SMAA, true,
                   "2.0x2.0 OGSSAA 4xMSAA (of which 4 are SSAA samples), PPAA: SMAA, Alpha-to-coverage: on"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

using AnimationClockTest = ViewerTest;

// Sets the timer back by a known amount before each frame, so the test needs no sleep. 50000
// microseconds are 50 ms and must add 0.5, so the clock runs at 10 units a second.
TEST_F(AnimationClockTest, FramesFiftyMillisecondsApartAdvanceByHalfAUnit)
{
    // An extra frame first, so that the time since the fixture was built is not part of the
    // measurement.
    m.renderFrame();
    for (int frame = 0; frame < 3; ++frame) {
        const float before = m.animationTime;
        // Restarting drops the time that passed since the last frame; only the 50 ms set back in
        // the next step remain.
        m.animationTimer.restart();
        viewer_testing::backdate(m.animationTimer, 50000.0);
        m.renderFrame();
        EXPECT_NEAR(m.animationTime - before, 0.5f, 0.05f); // a few ms of real time may pass
    }
}

// Stops and restarts the animation with the A key and checks that neither the frame during the
// pause nor the first one after it moves the clock.
TEST_F(AnimationClockTest, APauseIsNotCounted)
{
    m.renderFrame();
    release(GLFW_KEY_A);
    EXPECT_EQ(viewer_testing::lastMessage(), "Animation stopped.");
    EXPECT_FALSE(m.animate);
    EXPECT_FALSE(m.animationTimer.running);
    const float stoppedAt = m.animationTime;

    // Five seconds would add 50 units if the pause were counted, far more than any rounding could
    // hide.
    viewer_testing::backdate(m.animationTimer, 5000000.0);
    m.renderFrame();
    EXPECT_EQ(m.animationTime, stoppedAt);

    release(GLFW_KEY_A);
    EXPECT_EQ(viewer_testing::lastMessage(), "Animation started.");
    // The timer still counts from before the pause; the first frame only restarts it.
    m.renderFrame();
    // Exact equality, since this frame must add nothing at all, not merely a little.
    EXPECT_EQ(m.animationTime, stoppedAt);
    EXPECT_TRUE(m.animationTimer.running);

    m.animationTimer.restart();
    viewer_testing::backdate(m.animationTimer, 50000.0);
    m.renderFrame();
    // The second frame after the pause advances normally again, which shows that the one before
    // restarted the timer.
    EXPECT_NEAR(m.animationTime - stoppedAt, 0.5f, 0.05f);
}

using FrameCheckTest = ViewerTest;

TEST_F(FrameCheckTest, AnErrorPendingBeforeTheFrameIsCaughtByMakingTheMainBufferCurrent)
{
    // No such capability exists, so GL records an invalid enum error and keeps it until someone
    // calls glGetError; here that is the first check inside the frame.
    glEnable(0xFFFF);
    try {
        m.renderFrame();
        // Reached only when nothing was thrown. FAIL records the failure and returns from the
        // test, so the handler below does not run.
        FAIL() << "the pending GL error went unreported";
    } catch (const std::runtime_error& error) {
        // The name in the text shows that the check in the render texture wrapper caught the
        // error, before any later check of the frame could.
        EXPECT_THAT(error.what(), HasSubstr("Runtime GL assertion failed in GLRenderTexture"));
        EXPECT_THAT(error.what(), HasSubstr("invalid enumerant"));
        EXPECT_THAT(error.what(), HasSubstr("# Message: Error making FB current\n"));
    }
}

TEST_F(FrameCheckTest, AFailedBlitToTheWindowEndsTheFrameWithTheBlitMessage)
{
    // Behind the wrapper's back its framebuffer becomes a new, empty one: the
    // post-process draw and the final blit then read an incomplete framebuffer.
    glDeleteFramebuffersEXT(1, &m.outputBuffer->framebuffer);
    try {
        m.renderFrame();
        FAIL() << "the failed blit went unreported";
    } catch (const std::runtime_error& error) {
        // The match stops before the line number, so edits to the manager's source don't break it.
        EXPECT_THAT(error.what(), StartsWith("Runtime GL assertion failed in GLManager on line "));
        EXPECT_THAT(error.what(), HasSubstr("# OpenGL error string: invalid framebuffer operation\n"));
        EXPECT_THAT(error.what(), HasSubstr("# Message: Blitting of main buffer to backbuffer failed\n"));
    }
    // The exception text and the log in the current directory must both carry the message, as the
    // log is what a user can still read afterwards.
    EXPECT_THAT(testing_support::readWholeFile("error.log"), HasSubstr("Blitting of main buffer to backbuffer failed"));
}

}  // namespace
