// Temporal anti-aliasing in the viewer: the j key and the status line, a
// preset and B, the history starting anew after each event that breaks it,
// the frame with TAA switched off again, and a storm of j among the other keys.
#include <functional>
#include <sstream>

#include <gmock/gmock.h>

#include "controls/KeyStorm.h"

using testing_support::Image;
using viewer_testing::lastMessage;
using viewer_testing::KeyStorm;
using viewer_testing::KeyStormTest;

namespace {

// Pixels of two pictures whose red, green or blue differ by more than `levels`.
int differingPixels(const Image& a, const Image& b, int levels)
{
    int count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > levels) {
                ++count;
                break;
            }
    return count;
}

class TAAViewerTest : public KeyStormTest {
protected:
    // Frames of a paused animation stepped by 1/60 s, as the period key does.
    void stepFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            m.animationTime += GLManager::animationFrameStep;
            m.renderFrame();
        }
    }
    // Whether the last frame's output is the mode's picture itself: a history started anew.
    bool historyStartedAnew()
    {
        const Image output = testing_support::readTarget(m.outputBuffer);
        const Image chain = testing_support::readTarget(m.taaStage->chainOutput);
        return differingPixels(output, chain, 1) == 0;
    }
};

TEST_F(TAAViewerTest, JConfirmsItselfAndTheStatusLineEndsInTAAOnWhileItIsOn)
{
    const std::string specified = m.statusLine();
    release(GLFW_KEY_J);
    EXPECT_EQ(lastMessage(), "Temporal anti-aliasing enabled.");
    EXPECT_TRUE(m.temporalAA);
    EXPECT_EQ(m.statusLine(), specified + ", TAA: on");
    release(GLFW_KEY_J, GLFW_MOD_SHIFT);
    EXPECT_EQ(lastMessage(), "Temporal anti-aliasing disabled.");
    EXPECT_EQ(m.statusLine(), specified);
}

TEST_F(TAAViewerTest, APresetTurnsItOffAndBStoresItWithTheComparison)
{
    release(GLFW_KEY_J);
    release(GLFW_KEY_B);
    EXPECT_TRUE(m.composer->comparisonSettings.taa);
    release(GLFW_KEY_6);
    EXPECT_FALSE(m.temporalAA);
    EXPECT_EQ(m.statusLine(), "1.0x1.0 OGSSAA 1xMSAA (of which 0 are SSAA samples), PPAA: SMAA, Alpha-to-coverage: off");

    // Each half of the split resolves into a history of its own.
    release(GLFW_KEY_J);
    release(GLFW_KEY_X);
    m.animate = false;
    stepFrames(3);
    const TAAStage* comparison = m.composer->comparisonBuffers.taaStage;
    ASSERT_NE(comparison, nullptr);
    EXPECT_NE(comparison, m.taaStage);
    EXPECT_EQ(comparison->lastFrame, m.frameNumber);
    EXPECT_EQ(m.taaStage->lastFrame, m.frameNumber);
    EXPECT_EQ(comparison->frame, 3u);
    EXPECT_EQ(m.taaStage->frame, 3u);
}

TEST_F(TAAViewerTest, TheHistoryStartsAnewAfterEveryEventThatBreaksIt)
{
    struct Event {
        const char* name;
        std::function<void(GLManager&)> happen;
    };
    const Event events[] = {
        {"a rebuild (S at one sample)", [](GLManager&) { release(GLFW_KEY_S, GLFW_MOD_SHIFT); }},
        {"a mode change", [](GLManager&) { release(GLFW_KEY_P); }},
        {"a jump of the clock", [](GLManager& manager) { manager.animationTime += 40.0f; }},
        {"TAA off for a frame", [](GLManager& manager) {
             release(GLFW_KEY_J);
             manager.renderFrame();
             release(GLFW_KEY_J);
         }},
    };
    m.animate = false;
    viewer_testing::clearOverlay();
    release(GLFW_KEY_J);
    m.animationTime = 20.0f;
    m.renderFrame();
    EXPECT_TRUE(historyStartedAnew()) << "the first frame";
    // The mode's passes see the jittered frame as it is: None copies it unchanged.
    EXPECT_EQ(differingPixels(testing_support::readTarget(m.taaStage->chainOutput),
                              testing_support::readTarget(m.resolveBuffer), 0),
              0);
    for (const Event& event : events) {
        stepFrames(6);
        // A continued history differs from the frame at every edge it smooths.
        EXPECT_FALSE(historyStartedAnew()) << "before " << event.name;
        event.happen(m);
        m.renderFrame();
        EXPECT_TRUE(historyStartedAnew()) << "after " << event.name;
    }
    // The frame-step keys move the scenes with their motion: no new start.
    stepFrames(6);
    release(GLFW_KEY_PERIOD);
    m.renderFrame();
    EXPECT_FALSE(historyStartedAnew()) << "after a frame step";
}

TEST_F(TAAViewerTest, IShowsTheMotionTheReprojectedHistoryAndTheRectificationAfterTheModesImages)
{
    release(GLFW_KEY_J);
    release(GLFW_KEY_P);  // FXAA: its luma input, then TAA's three
    m.animate = false;
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        const size_t before = viewer_testing::overlay().messages.size();
        release(GLFW_KEY_I);
        shown.push_back(viewer_testing::messagesSince(before).front());
        stepFrames(1);
        if (m.composer->shownIntermediate() >= 1) {
            // The images the view decodes are this frame's.
            EXPECT_TRUE(m.taaStage->writeDiagnostics);
        }
    }
    EXPECT_THAT(shown, testing::Contains("Intermediate view: TAA motion vectors"));
    EXPECT_THAT(shown, testing::Contains("Intermediate view: TAA reprojected history"));
    EXPECT_THAT(shown, testing::Contains("Intermediate view: TAA rectification"));
    EXPECT_EQ(shown.back(), "Intermediate view off: the picture.");
    // Switched off while one of its images shows, TAA leaves the picture.
    release(GLFW_KEY_I);
    release(GLFW_KEY_I);
    ASSERT_EQ(m.composer->shownIntermediate(), 1);
    release(GLFW_KEY_J);
    m.renderFrame();
    EXPECT_EQ(m.composer->shownIntermediate(), -1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TAAViewerTest, SwitchedOffAgainEveryPixelIsAsBefore)
{
    const Image before = windowAt(12.5f);
    release(GLFW_KEY_J);
    for (int i = 0; i < 5; ++i)
        windowAt(12.5f + i);
    release(GLFW_KEY_J);
    const Image after = windowAt(12.5f);
    EXPECT_EQ(differingPixels(before, after, 0), 0);
}

// After every frame of a storm of j among the other keys: GL is clean, the
// status line says whether TAA is on, and a frame with TAA on resolved it.
TEST_F(TAAViewerTest, AStormOfJAmongTheOtherKeysKeepsTheStageConsistent)
{
    const std::vector<int> keys = {GLFW_KEY_J, GLFW_KEY_J, GLFW_KEY_J, GLFW_KEY_1, GLFW_KEY_6,      GLFW_KEY_2,
                                   GLFW_KEY_A, GLFW_KEY_C, GLFW_KEY_D, GLFW_KEY_P, GLFW_KEY_P,      GLFW_KEY_S,
                                   GLFW_KEY_W, GLFW_KEY_B, GLFW_KEY_I, GLFW_KEY_I, GLFW_KEY_X,      GLFW_KEY_Z,
                                   GLFW_KEY_F, GLFW_KEY_O, GLFW_KEY_K, GLFW_KEY_H, GLFW_KEY_PERIOD, GLFW_KEY_COMMA};
    const KeyStorm storm = {keys, 7031, 300, 3};
    ASSERT_TRUE(runStorm(storm, [this](int) {
        std::ostringstream fault;
        if (GLenum error = glGetError(); error != GL_NO_ERROR)
            fault << "GL error 0x" << std::hex << error << "; ";
        const std::string line = m.statusLine();
        const bool saysOn = line.size() > 9 && line.compare(line.size() - 9, 9, ", TAA: on") == 0;
        if (saysOn != m.temporalAA)
            fault << "status line \"" << line << "\" with TAA " << (m.temporalAA ? "on" : "off") << "; ";
        if (m.temporalAA && m.taaStage->lastFrame != m.frameNumber)
            fault << "TAA on but not resolved; ";
        if (m.composer->views.split && m.composer->comparisonSettings.taa &&
            m.composer->comparisonBuffers.taaStage->lastFrame != m.frameNumber)
            fault << "the comparison's TAA not resolved; ";
        return fault.str().empty() ? testing::AssertionSuccess() : testing::AssertionFailure() << fault.str();
    }));
}

}  // namespace
