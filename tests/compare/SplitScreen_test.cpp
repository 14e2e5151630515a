// The split screen: the current configuration's picture on the left, the
// comparison configuration's on the right, both at the frame's one
// animation time, each from a buffer set and a post-process history of its
// own, with the message overlay drawn once across the top.
#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"
#include "scenes/SceneCells.h"
#include "support/GLTestContext.h"

using testing_support::Image;
using viewer_testing::backdate;
using viewer_testing::clearOverlay;
using viewer_testing::differingPixels;
using viewer_testing::overlay;
using viewer_testing::ViewerTest;

namespace {

std::vector<size_t> liveGLObjectCounts()
{
    std::vector<size_t> counts;
    for (const std::vector<GLuint>& names : testing_support::liveGLObjects())
        counts.push_back(names.size());
    return counts;
}

using SplitScreenTest = ViewerTest;

TEST_F(SplitScreenTest, LeftHalfIsTheCurrentPictureAndRightHalfTheComparisonsOutsideTheDividerAndNames)
{
    // The comparison is preset 1 until B; the current configuration is SMAA, supersampled.
    applyPreset(7);
    const Image current = windowAt(37.0f);
    applyPreset(1);
    const Image comparison = windowAt(37.0f);
    applyPreset(7);
    toggleSplitScreen();
    const Image split = windowAt(37.0f);

    for (const SceneCell& cell : sceneCells)
        ASSERT_GT(differingPixels(current, comparison, cell.x, cell.x + cell.width, 600 - cell.y - cell.height,
                                  600 - cell.y),
                  50)
            << "the two configurations look alike in " << cell.name;
    const int divider = 400 - ViewComposer::dividerWidth / 2;
    EXPECT_EQ(differingPixels(split, current, 0, divider, 0, ViewComposer::namesTop), 0);
    EXPECT_EQ(differingPixels(split, comparison, 400 + ViewComposer::dividerWidth / 2, 800, 0, ViewComposer::namesTop),
              0);
    // The divider and the names strip are drawn over both.
    EXPECT_GT(differingPixels(split, current, divider, divider + ViewComposer::dividerWidth, 0, 572), 500);
    EXPECT_GT(differingPixels(split, current, 0, 400, ViewComposer::namesTop, 600), 1000);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SplitScreenTest, BothHalvesAreDrawnAtTheFramesOneAnimationTime)
{
    // The clock runs: half a second since the last frame is five units, added once for both pictures.
    toggleSplitScreen();
    clearOverlay();
    m.animationTime = 12.0f;
    m.animationTimer.restart();
    backdate(m.animationTimer, 500000.0);
    m.renderFrame();
    const float time = m.animationTime;
    EXPECT_NEAR(time, 17.0f, 0.5f);
    const Image split = testing_support::readFramebuffer(0, 800, 600);

    toggleSplitScreen();
    const Image still = windowAt(time);
    // Both halves are preset 1: at that one time each is the still picture but for the divider and the names.
    EXPECT_EQ(differingPixels(split, still, 0, 399, 0, ViewComposer::namesTop), 0);
    EXPECT_EQ(differingPixels(split, still, 401, 800, 0, ViewComposer::namesTop), 0);
}

TEST_F(SplitScreenTest, ComparisonKeepsItsOwnBuffersUntilBStoresTheCurrentConfiguration)
{
    toggleSplitScreen();
    ASSERT_TRUE(m.composer->comparisonBuffers.built());
    EXPECT_EQ(m.composer->comparisonSettings, ComparisonSettings());
    // A marker that survives only as long as the comparison's AAManager does.
    m.composer->comparisonBuffers.aaManager->tpxaa.historyIndex = 1;
    m.renderFrame();
    m.composer->comparisonBuffers.aaManager->tpxaa.historyIndex = 1;

    incrementSampleCount();
    increaseScaleX();
    applyPreset(7);
    nextPPAAMode();
    toggleAlphaToCoverage();
    m.renderFrame();
    EXPECT_EQ(m.composer->comparisonBuffers.aaManager->tpxaa.historyIndex, 1) << "the comparison was rebuilt";
    EXPECT_EQ(m.composer->comparisonSettings, ComparisonSettings());
    EXPECT_EQ(m.composer->comparisonBuffers.width, 800);

    storeComparison();
    EXPECT_EQ(m.composer->comparisonSettings, m.settings());
    EXPECT_EQ(m.composer->comparisonBuffers.aaManager->tpxaa.historyIndex, 0);
    EXPECT_EQ(m.composer->comparisonBuffers.width, 1200);
    EXPECT_EQ(m.composer->comparisonBuffers.height, 900);
    EXPECT_EQ(m.composer->comparisonBuffers.aaManager->mode, PPAA_PXAA);
    m.renderFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SplitScreenTest, EachTPXAAHalfAdvancesAHistoryOfItsOwnOncePerFrame)
{
    m.aaManager->mode = PPAA_TPXAA;
    storeComparison();
    toggleSplitScreen();
    m.aaManager->tpxaa.historyIndex = 1;
    for (int frame = 0; frame < 3; ++frame)
        m.renderFrame();
    EXPECT_EQ(m.aaManager->tpxaa.historyIndex, 0);
    EXPECT_EQ(m.composer->comparisonBuffers.aaManager->tpxaa.historyIndex, 1);
}

TEST_F(SplitScreenTest, SwitchingTheSplitOffDeletesTheComparisonsBufferSet)
{
    toggleSplitScreen();
    m.renderFrame();
    toggleSplitScreen();
    m.renderFrame();
    EXPECT_FALSE(m.composer->comparisonBuffers.built());
    const std::vector<size_t> before = liveGLObjectCounts();
    for (int i = 0; i < 3; ++i) {
        toggleSplitScreen();
        m.renderFrame();
        storeComparison();
        m.renderFrame();
        toggleSplitScreen();
        m.renderFrame();
    }
    EXPECT_EQ(liveGLObjectCounts(), before);
}

TEST_F(SplitScreenTest, TheOverlayGlidesOneStepPerFrameAcrossBothHalves)
{
    clearOverlay();
    overlay().post("leaves");
    overlay().post("glides");
    m.renderFrame();
    backdate(overlay().messages[overlay().messages.size() - 2].timer, 11e6);
    m.renderFrame();  // the first line expires in this frame
    const size_t gliding = overlay().messages.size() - 1;
    const float before = overlay().messages[gliding].y;
    toggleSplitScreen();
    m.renderFrame();
    EXPECT_FLOAT_EQ(overlay().messages[gliding].y, before * (1.0f - MessageOverlay::glideFactor));

    // The line reads across the divider: the band is drawn over the window, not into each half.
    const Image split = testing_support::readFramebuffer(0, 800, 600);
    const uint8_t* leftOfBand = split.at(300, 590);
    const uint8_t* rightOfBand = split.at(700, 590);
    EXPECT_LT(leftOfBand[2], 160);
    EXPECT_LT(rightOfBand[2], 160);
}

}  // namespace
