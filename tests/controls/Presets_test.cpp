/*
 * Checks the presets on the digit keys. The parameterised test disturbs the settings, releases one
 * digit and compares the values, the message and the rebuilt buffers with a table row. The
 * sequence tests then repeat a digit, mix presets with single steps, and call applyPreset directly
 * with a number that has no preset.
 */
#include <stdexcept>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using viewer_testing::lastMessage;
using viewer_testing::messagesSince;
using viewer_testing::overlay;
using viewer_testing::ViewerTest;

namespace {

struct PresetCase {
    int number;
    float scaleX, scaleY;
    // Resolved against m.maxSamples inside the test, since the table itself has no manager to ask.
    int sampleCount; // 0: the driver's maximum
    float sampleShading;
    PPAAMode mode;
    const char* confirmation;
};

std::ostream& operator<<(std::ostream& out, const PresetCase& c) { return out << "preset " << c.number; }

class PresetTest : public ViewerTest, public testing::WithParamInterface<PresetCase> {};

// Every preset starts from the neutral settings, whatever came before it.
TEST_P(PresetTest, SetsItsValuesOverNeutralOnesPostsItsNameAndRebuilds)
{
    const PresetCase& c = GetParam();
    // scaleX 0.5, 2 samples, shading 0.75 and TPXAA occur in no row of the table, so a value the
    // preset failed to set can't pass by chance.
    m.scaleX = 0.5f;
    m.scaleY = 1.5f;
    m.sampleCount = 2;
    m.createBuffers();
    m.sampleShading = 0.75f;
    m.alphaToCoverage = true;
    m.aaManager->mode = PPAA_TPXAA;
    // The opposite of the starting state: a preset leaves animation alone, so it must still be off
    // afterwards.
    m.animate = false;
    const size_t posted = overlay().messages.size();
    markBufferSet();

    // GLFW's digit codes are consecutive, so GLFW_KEY_0 + 3 is GLFW_KEY_3.
    release(GLFW_KEY_0 + c.number);

    const int expectedSamples = c.sampleCount == 0 ? m.maxSamples : c.sampleCount;
    EXPECT_EQ(m.scaleX, c.scaleX);
    EXPECT_EQ(m.scaleY, c.scaleY);
    EXPECT_EQ(m.sampleCount, expectedSamples);
    EXPECT_EQ(m.sampleShading, c.sampleShading);
    EXPECT_EQ(m.aaManager->mode, c.mode);
    EXPECT_FALSE(m.alphaToCoverage);
    EXPECT_FALSE(m.animate);
    EXPECT_THAT(messagesSince(posted), ElementsAre(c.confirmation));
    EXPECT_TRUE(bufferSetRebuilt());
    EXPECT_EQ(m.bufferWidth, int(800 * c.scaleX));
    EXPECT_EQ(m.bufferHeight, int(600 * c.scaleY));
    EXPECT_EQ(m.mainBuffer->samples, expectedSamples);
    EXPECT_EQ(m.mainBuffer->width, m.bufferWidth);

    // Draws with the new buffers, so that GL errors from using them show as well as those from
    // creating them.
    m.renderFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Presets 2 and 4 differ only in shading, 0 against 1. Preset 8 with a maximum of 4 samples
// expects 1600x1200 buffers with 4 samples.
INSTANTIATE_TEST_SUITE_P(
    AllEight, PresetTest,
    testing::Values(PresetCase{1, 1.0f, 1.0f, 1, 0.0f, PPAA_NONE, "Preset: none (disabled all AA)"},
                    PresetCase{2, 1.0f, 1.0f, 4, 0.0f, PPAA_NONE, "Preset: 4xMSAA"},
                    PresetCase{3, 2.0f, 2.0f, 1, 0.0f, PPAA_NONE, "Preset: 2x2OGSSAA"},
                    PresetCase{4, 1.0f, 1.0f, 4, 1.0f, PPAA_NONE, "Preset: 4xSGSSAA"},
                    PresetCase{5, 1.0f, 1.0f, 1, 0.0f, PPAA_FXAA, "Preset: FXAA"},
                    PresetCase{6, 1.0f, 1.0f, 1, 0.0f, PPAA_SMAA, "Preset: SMAA"},
                    PresetCase{7, 1.5f, 1.5f, 1, 0.0f, PPAA_SMAA, "Preset: 1.5x1.5 OGSSAA + SMAA"},
                    PresetCase{8, 2.0f, 2.0f, 0, 1.0f, PPAA_NONE,
                               "Preset: best (2x2 OGSSAA + maximum available SGSSAA)"}));

using PresetSequenceTest = ViewerTest;

TEST_F(PresetSequenceTest, TheSameDigitTwiceRebuildsAndPostsTwice)
{
    const size_t posted = overlay().messages.size();
    release(GLFW_KEY_6);
    // Set between the two releases, so only the second can account for the rebuild, while the
    // messages are counted from before both.
    markBufferSet();
    release(GLFW_KEY_6);
    EXPECT_TRUE(bufferSetRebuilt());
    EXPECT_THAT(messagesSince(posted), ElementsAre("Preset: SMAA", "Preset: SMAA"));
}

TEST_F(PresetSequenceTest, StepsContinueFromThePresetsValues)
{
    release(GLFW_KEY_5);
    markBufferSet();
    // Halving one sample leaves one but still rebuilds, and FXAA has to survive that.
    release(GLFW_KEY_S, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.aaManager->mode, PPAA_FXAA);
    EXPECT_EQ(m.sampleCount, 1);
    EXPECT_TRUE(bufferSetRebuilt());

    // Preset 7 puts both scales at 1.5; w then raises only the horizontal one, to 2.0, which makes
    // 1600 pixels.
    release(GLFW_KEY_7);
    release(GLFW_KEY_W);
    EXPECT_EQ(m.scaleX, 2.0f);
    EXPECT_EQ(m.scaleY, 1.5f);
    EXPECT_EQ(m.bufferWidth, 1600);
    EXPECT_EQ(m.aaManager->mode, PPAA_SMAA);

    // Preset 4 straight after 3 must leave nothing of the doubled scales behind.
    release(GLFW_KEY_3);
    release(GLFW_KEY_4);
    EXPECT_EQ(m.bufferWidth, 800);
    EXPECT_EQ(m.bufferHeight, 600);
    EXPECT_EQ(m.sampleCount, 4);
    EXPECT_EQ(m.sampleShading, 1.0f);
}

TEST_F(PresetSequenceTest, AnUnknownPresetFailsItsCheckAfterWritingTheNeutralValues)
{
    m.scaleX = 2.0f;
    m.alphaToCoverage = true;
    try {
        // Called directly because releasing 9 does nothing.
        applyPreset(9);
        FAIL() << "preset 9 was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), StartsWith("Runtime assertion failed in GLManager on line "));
        EXPECT_THAT(error.what(), HasSubstr("\n# Check: false\n# Message: Unknown preset\n"));
    }
    // The neutral values are written before the number is checked, so the scale is back at 1.0
    // although the call threw.
    EXPECT_EQ(m.scaleX, 1.0f);
    EXPECT_FALSE(m.alphaToCoverage);
}

}  // namespace
