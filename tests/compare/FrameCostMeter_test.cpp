// The cost line: GPU times from timer queries read without waiting, means
// over the last half second, for both halves of the split; without timer
// queries the line says so and the frame rate is still measured.
#include <chrono>
#include <regex>
#include <thread>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"

using testing::HasSubstr;
using testing::MatchesRegex;
using viewer_testing::ViewerTest;

namespace {

// The numbers of the line, in order.
std::vector<double> numbersIn(const std::string& line)
{
    std::vector<double> numbers;
    const std::regex number("[0-9]+\\.[0-9]");
    for (std::sregex_iterator i(line.begin(), line.end(), number), end; i != end; ++i)
        numbers.push_back(std::stod(i->str()));
    return numbers;
}

class CostLineTest : public ViewerTest {
protected:
    void renderFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            m.renderFrame();
            glFinish();
        }
    }
};

TEST_F(CostLineTest, GivesTheScenesThePostProcessAndTheFrameAndFramesPerSecond)
{
    m.aaManager->mode = PPAA_SMAA;
    release(GLFW_KEY_F);
    renderFrames(20);
    ASSERT_NE(m.composer->costMeter, nullptr);
    ASSERT_TRUE(m.composer->costMeter->timerQueries);
    const std::string line = m.composer->costMeter->line(false);
    EXPECT_THAT(line, MatchesRegex("GPU ms: scenes [0-9.]+, post-process [0-9.]+, frame [0-9.]+; [0-9.]+ fps"));
    const std::vector<double> n = numbersIn(line);
    ASSERT_EQ(n.size(), 4u) << line;
    EXPECT_GT(n[0], 0.0);
    EXPECT_GT(n[1], 0.0);
    // The frame holds both and the composition after them; each a mean of its own, rounded.
    EXPECT_GE(n[2] + 0.2, n[0] + n[1]);
    EXPECT_GT(n[3], 0.0);
}

TEST_F(CostLineTest, GivesBothHalvesOfTheSplit)
{
    release(GLFW_KEY_F);
    release(GLFW_KEY_X);
    renderFrames(20);
    const std::string line = m.composer->costMeter->line(true);
    EXPECT_THAT(line, MatchesRegex("GPU ms, left: scenes [0-9.]+, post [0-9.]+; right: scenes [0-9.]+, post [0-9.]+; "
                                   "frame [0-9.]+; [0-9.]+ fps"));
    const std::vector<double> n = numbersIn(line);
    ASSERT_EQ(n.size(), 6u) << line;
    EXPECT_GE(n[4] + 0.4, n[0] + n[1] + n[2] + n[3]);
}

TEST_F(CostLineTest, OnlyTheLastHalfSecondCounts)
{
    release(GLFW_KEY_F);
    renderFrames(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Two frames about 300 ms apart: the half second holds them alone.
    m.renderFrame();
    const auto first = std::chrono::steady_clock::now();
    glFinish();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m.renderFrame();
    const double apart = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    const std::vector<double> n = numbersIn(m.composer->costMeter->line(false));
    ASSERT_EQ(n.size(), 4u);
    EXPECT_NEAR(n[3], 1.0 / apart, 0.15 / apart);
}

TEST_F(CostLineTest, FramesThatDoNotWaitForTheirQueriesNeverFail)
{
    // No glFinish: results come in when the GL has them, or the set is dropped.
    release(GLFW_KEY_F);
    for (int i = 0; i < 3 * FrameCostMeter::ringSize; ++i)
        m.renderFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_THAT(m.composer->costMeter->line(false), testing::StartsWith("GPU ms: scenes "));
}

TEST_F(CostLineTest, WithoutTimerQueriesTheLineSaysSoAndTheViewerRunsOn)
{
    // What GLEW found in the driver; MESA_EXTENSION_OVERRIDE=-GL_ARB_timer_query gives the same.
    const GLboolean found = __GLEW_ARB_timer_query;
    __GLEW_ARB_timer_query = GL_FALSE;
    release(GLFW_KEY_F);
    release(GLFW_KEY_X);
    for (int i = 0; i < 5; ++i) {
        m.renderFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    __GLEW_ARB_timer_query = found;
    ASSERT_NE(m.composer->costMeter, nullptr);
    EXPECT_FALSE(m.composer->costMeter->timerQueries);
    const std::string line = m.composer->costMeter->line(true);
    EXPECT_THAT(line, HasSubstr("GPU times need timer queries (GL_ARB_timer_query), which this driver lacks; "));
    const std::vector<double> n = numbersIn(line);
    ASSERT_EQ(n.size(), 1u) << line;
    EXPECT_GT(n[0], 1.0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
