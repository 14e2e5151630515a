// The view keys: each acts on its release, keeps its value in range, leaves
// the comparison settings alone and confirms itself on the overlay.
#include <cstring>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"

using testing::ElementsAre;
using testing::SizeIs;
using viewer_testing::backdate;
using viewer_testing::lastMessage;
using viewer_testing::messagesSince;
using viewer_testing::overlay;
using viewer_testing::ViewerTest;

namespace {

// Feeds key events to the viewer state in m and reads back what they did from the view options,
// the overlay's message list, the animation clock and, where pixels or buffers matter, a rendered
// frame. State carries over from one key to the next within a test, so the order of releases is
// part of what is checked. Two tests loop over this table, with and without Shift, and they cover
// a new view key only once it is listed here.
const int viewKeys[] = {GLFW_KEY_B,      GLFW_KEY_F,     GLFW_KEY_I,     GLFW_KEY_K,
                        GLFW_KEY_O,      GLFW_KEY_V,     GLFW_KEY_X,     GLFW_KEY_Z,
                        GLFW_KEY_LEFT,   GLFW_KEY_RIGHT, GLFW_KEY_UP,    GLFW_KEY_DOWN,
                        GLFW_KEY_PERIOD, GLFW_KEY_COMMA, GLFW_KEY_LEFT_BRACKET, GLFW_KEY_RIGHT_BRACKET};

// Compares field by field, so a field added to ViewOptions has to be added here too, or a key that
// changes it would pass as having done nothing.
bool sameViews(const ViewOptions& a, const ViewOptions& b)
{
    return a.split == b.split && a.divider == b.divider && a.blink == b.blink &&
           a.magnification == b.magnification && a.focusX == b.focusX &&
           a.focusY == b.focusY && a.intermediate == b.intermediate && a.intermediateMode == b.intermediateMode &&
           a.cost == b.cost && a.overlayHidden == b.overlayHidden;
}

using ViewKeysTest = ViewerTest;

TEST_F(ViewKeysTest, PressesAndRepeatsDoNothing)
{
    // With the animation paused, period and comma would step the clock, so a press handled by
    // mistake shows up in animationTime below.
    m.animate = false;
    m.aaManager->mode = PPAA_SMAA;
    const ViewOptions views = m.composer->views;
    const size_t posted = overlay().messages.size();
    for (int key : viewKeys)
        for (int action : {GLFW_PRESS, GLFW_REPEAT})
            for (int mods : {0, GLFW_MOD_SHIFT})
                handleKey(testing_support::testWindow(), key, 0, action, mods);
    EXPECT_TRUE(sameViews(m.composer->views, views));
    // K leaves the views as they are, so the message count is what would give away its being
    // handled on a press.
    EXPECT_EQ(overlay().messages.size(), posted);
    EXPECT_EQ(m.animationTime, 0.0f);
    EXPECT_FALSE(m.composer->comparisonBuffers.built());
}

TEST_F(ViewKeysTest, NoViewKeyChangesTheCurrentConfigurationOrRebuildsIt)
{
    applyPreset(6);
    m.animate = false;
    const ComparisonSettings settings = m.settings();
    // The mark goes after applyPreset, so the buffers built for the preset do not count as a
    // rebuild.
    markBufferSet();
    for (int key : viewKeys)
        for (int mods : {0, GLFW_MOD_SHIFT}) {
            release(key, mods);
            // Drawing after each of the 32 releases gives a rebuild that waits for the next frame
            // the chance to happen before the check.
            m.renderFrame();
        }
    EXPECT_EQ(m.settings(), settings);
    EXPECT_FALSE(bufferSetRebuilt());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ViewKeysTest, EachKeyConfirmsItself)
{
    m.animate = false;
    m.aaManager->mode = PPAA_FXAA;
    // The rows run in order on one viewer, and each starts from what the rows before it left.
    // Shift+Z goes from 2x to 1x and then wraps round to 8x. Plain arrows and brackets move by 8
    // pixels and shifted ones by 64: the focus goes from 300 up to 236, the divider from 400 to
    // 392 and then 456. B has stored the current settings by the time V is released, which is why
    // both A/B lines name the same configuration. Inserting or moving a row can change the texts
    // expected after it.
    const struct {
        int key, mods;
        const char* confirmation;
    } cases[] = {
        {GLFW_KEY_X, 0, "Split screen enabled."},
        {GLFW_KEY_B, 0, "Comparison configuration stored: 1.0x1.0 OGSSAA, 1xMSAA (0 SSAA), FXAA"},
        {GLFW_KEY_X, 0, "Split screen disabled."},
        {GLFW_KEY_Z, 0, "Magnification 2x."},
        {GLFW_KEY_Z, GLFW_MOD_SHIFT, "Magnification 1x."},
        {GLFW_KEY_Z, GLFW_MOD_SHIFT, "Magnification 8x."},
        {GLFW_KEY_RIGHT, 0, "Magnifier focus at 408, 300."},
        {GLFW_KEY_UP, GLFW_MOD_SHIFT, "Magnifier focus at 408, 236."},
        {GLFW_KEY_I, 0, "Intermediate view: FXAA luma input"},
        {GLFW_KEY_F, 0, "On-screen cost enabled."},
        {GLFW_KEY_F, 0, "On-screen cost disabled."},
        {GLFW_KEY_V, 0, "A/B: the comparison configuration, 1.0x1.0 OGSSAA, 1xMSAA (0 SSAA), FXAA."},
        {GLFW_KEY_V, GLFW_MOD_SHIFT, "A/B: the current configuration, 1.0x1.0 OGSSAA, 1xMSAA (0 SSAA), FXAA."},
        {GLFW_KEY_LEFT_BRACKET, 0, "Split divider at 392 px."},
        {GLFW_KEY_RIGHT_BRACKET, GLFW_MOD_SHIFT, "Split divider at 456 px."},
        {GLFW_KEY_PERIOD, 0, "One frame forward (+1/60 s), animation time now 0.17."},
        {GLFW_KEY_PERIOD, GLFW_MOD_SHIFT, "One frame forward (+1/60 s), animation time now 0.33."},
        {GLFW_KEY_COMMA, 0, "One frame back (-1/60 s), animation time now 0.17."},
        {GLFW_KEY_O, 0, "Message overlay hidden."},
        {GLFW_KEY_O, 0, "Message overlay shown."},
    };
    for (const auto& c : cases) {
        release(c.key, c.mods);
        EXPECT_EQ(lastMessage(), c.confirmation);
    }
}

TEST_F(ViewKeysTest, FrameSteppingMovesThePausedClockByOneSixtiethOfASecond)
{
    m.animate = false;
    m.animationTime = 30.0f;
    for (int i = 0; i < 6; ++i)
        release(GLFW_KEY_PERIOD);
    // One step adds 1/6 to animationTime, whose unit is thus a tenth of a second: six steps take
    // 30 to 31, and twelve back take it to 29. The tolerance is there because 1/6 has no exact
    // float value.
    EXPECT_NEAR(m.animationTime, 31.0f, 1e-4);
    for (int i = 0; i < 12; ++i)
        release(GLFW_KEY_COMMA);
    EXPECT_NEAR(m.animationTime, 29.0f, 1e-4);
    EXPECT_EQ(lastMessage(), "One frame back (-1/60 s), animation time now 29.00.");

    // While the animation runs the keys only say how to use them.
    release(GLFW_KEY_A);
    // Read after A has set the animation running again; a refused step adds nothing, so the
    // comparison below can be exact.
    const float running = m.animationTime;
    for (int key : {GLFW_KEY_PERIOD, GLFW_KEY_COMMA}) {
        release(key);
        EXPECT_EQ(m.animationTime, running);
        EXPECT_EQ(lastMessage(), "Pause the animation (a) to step it frame by frame.");
    }
}

TEST_F(ViewKeysTest, AHiddenOverlayIsNotDrawnButItsMessagesAge)
{
    renderStillFrame();
    // The reference is read before anything is posted, and the message that follows gives the
    // overlay something to draw if hiding it failed.
    const testing_support::Image clean = testing_support::readFramebuffer(0, 800, 600);
    overlay().post("a message");
    release(GLFW_KEY_O);
    // Index of the confirmation that O has just posted; "a message" sits directly before it, at
    // hidden - 1.
    const size_t hidden = overlay().messages.size() - 1;
    m.renderFrame();
    EXPECT_EQ(std::memcmp(testing_support::readFramebuffer(0, 800, 600).rgba.data(), clean.rgba.data(),
                          clean.rgba.size()),
              0)
        << "the hidden overlay was drawn";
    // Hidden lines expire on their own clock.
    backdate(overlay().messages[hidden - 1].timer, 11e6);
    m.renderFrame();
    // Expired messages stay in the list and firstVisible moves past them, so the index taken
    // earlier still points at the confirmation of O.
    EXPECT_EQ(overlay().firstVisible, unsigned(hidden));

    // The confirmation of O, posted while hidden, shows once the overlay is back, below the next one.
    release(GLFW_KEY_O);
    m.renderFrame();
    EXPECT_FALSE(m.composer->views.overlayHidden);
    EXPECT_THAT(messagesSince(hidden), ElementsAre("Message overlay hidden.", "Message overlay shown."));
    // A band with some height shows that the overlay is laid out again, not merely flagged as
    // shown.
    EXPECT_GT(overlay().bandHeight, 0.0f);
}

TEST_F(ViewKeysTest, KPostsTheViewHelpInAtMostSixLinesAndHStaysAsItWas)
{
    size_t before = overlay().messages.size();
    release(GLFW_KEY_K);
    const std::vector<std::string> help = messagesSince(before);
    // Exactly five lines, so a line added to the help fails here although six would still fit the
    // limit in the test's name. The assertion also stops the test before help[0] is read from an
    // empty list.
    ASSERT_THAT(help, SizeIs(5));
    EXPECT_EQ(help[0], "View controls: (press k to repeat this message)");
    before = overlay().messages.size();
    release(GLFW_KEY_H);
    const std::vector<std::string> specified = messagesSince(before);
    ASSERT_THAT(specified, SizeIs(6));
    EXPECT_EQ(specified[0], "Controls: (press h to repeat this message)");
}

TEST(ViewKeyActivity, FailureReportsNameTheViewKeys)
{
    EXPECT_EQ(keyActivity(GLFW_KEY_X, 0), "handling key X");
    EXPECT_EQ(keyActivity(GLFW_KEY_PERIOD, 0), "handling key .");
    // A shifted key is reported as Shift+ and its unshifted character, not as the character that
    // Shift would type.
    EXPECT_EQ(keyActivity(GLFW_KEY_COMMA, GLFW_MOD_SHIFT), "handling key Shift+,");
    EXPECT_EQ(keyActivity(GLFW_KEY_LEFT, GLFW_MOD_SHIFT), "handling key Shift+Left");
    EXPECT_EQ(keyActivity(GLFW_KEY_DOWN, 0), "handling key Down");
    EXPECT_EQ(keyActivity(GLFW_KEY_RIGHT_BRACKET, GLFW_MOD_SHIFT), "handling key Shift+]");
    EXPECT_EQ(keyActivity(GLFW_KEY_V, 0), "handling key V");
}

TEST_F(ViewKeysTest, AnUnknownMagnificationFailsARuntimeCheck)
{
    // Set directly because Z itself steps only through 1, 2, 4 and 8; from 3 there is no next
    // step, and the error has to reach the caller of release.
    m.composer->views.magnification = 3;
    EXPECT_THROW(release(GLFW_KEY_Z), std::runtime_error);
}

}  // namespace
