#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Timer.h"
#include "gl/GLRenderTexture.h"
#include "support/GLTestContext.h"
#include "text/MessageOverlay.h"

namespace {

// Draws overlay frames into an 800 x 600 blue picture: the band shows in the blue
// channel (halved under it), the white text in the red channel.
class MessageOverlayFrames : public testing::Test {
protected:
    MessageOverlay& overlay = MessageOverlay::instance();
    std::unique_ptr<GLRenderTexture> target;
    testing_support::Image frame;

    void SetUp() override
    {
        overlay.messages.clear();
        overlay.firstVisible = 0;
        overlay.bandHeight = 0.0f;
        overlay.screenWidth = 800;
        overlay.screenHeight = 600;
        target = std::make_unique<GLRenderTexture>(800, 600, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    }

    void post(int count)
    {
        for (int i = 0; i < count; ++i)
            overlay.post("Message " + std::to_string(overlay.messages.size()));
    }

    // One frame of the overlay over the blue picture: step is draw, or advance (which draws nothing).
    void runFrame(void (MessageOverlay::*step)())
    {
        testing_support::setPostProcessState(800, 600);
        target->makeCurrent();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        (overlay.*step)();
        target->release();
        frame = testing_support::readTarget(target.get());
    }

    void drawFrame() { runFrame(&MessageOverlay::draw); }

    void drawFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            drawFrame();
    }

    // Moves a message's posting time back instead of waiting.
    void age(size_t index, double seconds)
    {
        overlay.messages[index].timer.startCount -= int64_t(seconds * 1e6 / Timer::microsecondsPerTick);
    }

    std::vector<float> liveSlots() const
    {
        std::vector<float> slots;
        for (size_t i = overlay.firstVisible; i < overlay.messages.size(); ++i)
            slots.push_back(overlay.messages[i].y);
        return slots;
    }

    // At the right edge, where no text reaches; rows counted from the top.
    bool bandCoversRow(int rowFromTop) const { return frame.at(795, 599 - rowFromTop)[2] < 160; }

    bool textInRows(int firstFromTop, int lastFromTop) const
    {
        for (int row = firstFromTop; row <= lastFromTop; ++row)
            for (int x = 0; x < 400; ++x)
                if (frame.at(x, 599 - row)[0] > 128)
                    return true;
        return false;
    }
};

void expectSlots(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3) << "line " << i;
}

}  // namespace

TEST_F(MessageOverlayFrames, sixLinesAppearInTheirSlotsAtOnceAndTheBandFollowsFromTheSecondFrame)
{
    post(6);
    drawFrame();
    expectSlots(liveSlots(), {0, 47, 94, 141, 188, 235});
    EXPECT_FLOAT_EQ(overlay.bandHeight, 292.0f);
    EXPECT_FALSE(bandCoversRow(0)) << "band drawn in the first frame";
    // Baselines at slot + 46 text units: each line's glyphs end just above its baseline pixel row.
    for (int slot = 0; slot < 6; ++slot) {
        const int baselineRow = (47 * slot + 46) / 2;
        EXPECT_TRUE(textInRows(baselineRow - 8, baselineRow)) << "line " << slot;
    }
    EXPECT_FALSE(textInRows(148, 599));

    drawFrame();
    EXPECT_TRUE(bandCoversRow(0));
    EXPECT_TRUE(bandCoversRow(145)); // 292 text units = 146 pixels
    EXPECT_FALSE(bandCoversRow(146));
    EXPECT_NEAR(frame.at(795, 500)[2], 128, 2);
}

TEST_F(MessageOverlayFrames, oneLineGivesABandOf57)
{
    post(1);
    drawFrame();
    EXPECT_FLOAT_EQ(overlay.bandHeight, 57.0f);
    drawFrame();
    EXPECT_TRUE(bandCoversRow(28));
    EXPECT_FALSE(bandCoversRow(29));
}

TEST_F(MessageOverlayFrames, aMessagePostedAFrameLaterSitsOneSlotBelow)
{
    post(1);
    drawFrame();
    post(1);
    drawFrame();
    expectSlots(liveSlots(), {0, 47});
    EXPECT_FLOAT_EQ(overlay.bandHeight, 104.0f);
}

TEST_F(MessageOverlayFrames, sevenPostsBetweenFramesNeverShowTheFirst)
{
    post(7);
    drawFrames(3);
    EXPECT_EQ(overlay.firstVisible, 1u);
    EXPECT_EQ(overlay.messages[0].y, -1.0f);
    expectSlots(liveSlots(), {0, 47, 94, 141, 188, 235});
}

TEST_F(MessageOverlayFrames, linesGlideAFifthOfTheWayPerFrameAfterAnOlderLineExpires)
{
    post(3);
    drawFrame();
    age(0, 10.0);
    drawFrame();
    // The expired line is drawn once more; the others move 20% towards their new slots.
    EXPECT_EQ(overlay.firstVisible, 1u);
    EXPECT_FLOAT_EQ(overlay.messages[0].y, 0.0f);
    const float second = 47 * 0.8f;
    const float third = 94 + (second + 47 - 94) * 0.2f;
    expectSlots(liveSlots(), {second, third});
    EXPECT_NEAR(overlay.bandHeight, third + 47 + 10, 1e-3);

    drawFrame();
    const float secondNext = second * 0.8f;
    expectSlots(liveSlots(), {secondNext, third + (secondNext + 47 - third) * 0.2f});

    drawFrames(60);
    expectSlots(liveSlots(), {0, 47});
}

TEST_F(MessageOverlayFrames, aNewLineIsPlacedDirectlyBelowTheGlidingLineAbove)
{
    post(6);
    drawFrame();
    post(1);
    drawFrame();
    // The oldest vanishes at once; five glide up by a fifth of a slot; the new one joins them.
    EXPECT_EQ(overlay.firstVisible, 1u);
    std::vector<float> expected;
    float next = 0;
    for (int slot = 1; slot < 6; ++slot) {
        const float y = 47.0f * slot + (next - 47.0f * slot) * 0.2f;
        expected.push_back(y);
        next = y + 47;
    }
    expected.push_back(next);
    expectSlots(liveSlots(), expected);
}

TEST_F(MessageOverlayFrames, aMessageExpiresAfterTenSecondsAndIsDrawnInItsLastFrame)
{
    post(1);
    drawFrame();
    age(0, 9.0); // well short of 10 s, however slow the machine
    drawFrame();
    EXPECT_EQ(overlay.firstVisible, 0u);
    EXPECT_FLOAT_EQ(overlay.bandHeight, 57.0f);

    age(0, 1.5);
    drawFrame();
    EXPECT_EQ(overlay.firstVisible, 1u);
    EXPECT_TRUE(textInRows(0, 599)) << "not drawn in the frame its age passed 10 s";
    drawFrame();
    EXPECT_FALSE(textInRows(0, 599)) << "drawn after it expired";
}

TEST_F(MessageOverlayFrames, bandShrinksByAFactorOfPointSixAndGoesAtPointTwo)
{
    post(1);
    drawFrame();
    age(0, 10.0);
    drawFrame();
    EXPECT_NEAR(overlay.bandHeight, 57 * 0.6f, 1e-4);

    int frames = 0;
    while (overlay.bandHeight > 0.0f && frames < 50) {
        const float before = overlay.bandHeight;
        drawFrame();
        ++frames;
        EXPECT_EQ(overlay.bandHeight, before > 0.2f ? before * 0.6f : 0.0f) << "frame " << frames;
        // Each frame draws the band at the height left by the previous one.
        EXPECT_EQ(bandCoversRow(0), before >= 1.0f) << "frame " << frames;
    }
    EXPECT_EQ(frames, 12);
    drawFrame();
    EXPECT_FALSE(bandCoversRow(0));
}

TEST_F(MessageOverlayFrames, aMessagePostedWhileTheBandShrinksSeesTheShrinkingBandFirst)
{
    post(1);
    drawFrame();
    age(0, 10.0);
    drawFrames(2);
    const float shrinking = overlay.bandHeight;
    ASSERT_NEAR(shrinking, 57 * 0.36f, 1e-3);

    post(1);
    drawFrame();
    EXPECT_TRUE(bandCoversRow(int(shrinking / 2) - 1));
    EXPECT_FALSE(bandCoversRow(int(shrinking / 2) + 1));
    EXPECT_FLOAT_EQ(overlay.bandHeight, 57.0f);
    expectSlots(liveSlots(), {0});
}

namespace {

// A hidden overlay runs the same frames: lines glide, expire and give way,
// the band follows, and nothing is drawn.
TEST_F(MessageOverlayFrames, aFrameAdvancedWithoutDrawingMovesEverythingAsADrawnOneWould)
{
    post(7);
    drawFrame();
    age(1, 10.5);
    drawFrame();
    const std::vector<float> drawnSlots = liveSlots();
    const float drawnBand = overlay.bandHeight;
    const unsigned drawnFirst = overlay.firstVisible;

    SetUp();
    post(7);
    drawFrame();
    age(1, 10.5);
    runFrame(&MessageOverlay::advance);

    expectSlots(liveSlots(), drawnSlots);
    EXPECT_EQ(overlay.bandHeight, drawnBand);
    EXPECT_EQ(overlay.firstVisible, drawnFirst);
    EXPECT_FALSE(bandCoversRow(0));
    EXPECT_FALSE(textInRows(0, 599));
}

}  // namespace
