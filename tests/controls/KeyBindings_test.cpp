/*
 * Drives the viewer with key events and checks what each one does to the manager's settings, the
 * message overlay and the buffer set. A test puts known settings in place, notes the overlay's
 * message count and marks the buffer set, then sends keys and compares against that baseline.
 * Settings is the snapshot of the manager m that these comparisons use. The parameterised table
 * covers single steps and their limits, and the plain tests cover ignored input, modifiers, the
 * help text, runs of steps and simulated sample maximums. A baseline taken before the setup would
 * also count the setup's own rebuild.
 */
#include <stdexcept>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"

using testing::ElementsAre;
using viewer_testing::lastMessage;
using viewer_testing::messagesSince;
using viewer_testing::overlay;
using viewer_testing::ViewerTest;

namespace {

// Snapshot of what the keys can change in the manager. It is compared as a whole, so a key that
// also disturbs an unrelated setting fails its test.
struct Settings {
    int sampleCount;
    float sampleShading;
    float scaleX, scaleY;
    bool alphaToCoverage;
    bool animate;
    PPAAMode mode;

    // Exact float comparison holds here because the values are multiples of 0.25 or 0.5, which
    // binary floats represent without rounding.
    bool operator==(const Settings& o) const
    {
        return sampleCount == o.sampleCount && sampleShading == o.sampleShading && scaleX == o.scaleX &&
               scaleY == o.scaleY && alphaToCoverage == o.alphaToCoverage && animate == o.animate && mode == o.mode;
    }
};

// GoogleTest picks this up when a comparison fails; without it the report would show the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << "{samples " << s.sampleCount << ", shading " << s.sampleShading << ", scale " << s.scaleX << "x"
               << s.scaleY << ", a2c " << s.alphaToCoverage << ", animate " << s.animate << ", mode " << s.mode << "}";
}

// The state a test finds when it applies nothing, as UnboundKeysDoNothingOnRelease relies on.
// Animation is on here, so neutral does not mean that every switch is off.
const Settings neutral{1, 0.0f, 1.0f, 1.0f, false, true, PPAA_NONE};

// The initialisers follow the field order of Settings. scaleX and scaleY are both floats, so
// swapping them would still compile and mix up the two directions.
Settings settingsOf(const GLManager& m)
{
    return Settings{m.sampleCount, m.sampleShading, m.scaleX, m.scaleY, m.alphaToCoverage, m.animate, m.aaManager->mode};
}

// Writes the fields directly instead of going through keys, so a test can start from any
// combination, including one at a limit.
void applySettings(GLManager& m, const Settings& s)
{
    m.sampleCount = s.sampleCount;
    m.sampleShading = s.sampleShading;
    m.scaleX = s.scaleX;
    m.scaleY = s.scaleY;
    m.alphaToCoverage = s.alphaToCoverage;
    m.animate = s.animate;
    m.aaManager->mode = s.mode;
    // Comes last because the buffers are sized from the scales and the sample count: scaleX 1.5
    // gives a width of 1200. Without it the buffers would still belong to the former settings when
    // a test takes its baseline.
    m.createBuffers();
}

// Works on its own copy, so neutral stays as it is. Only lambdas without captures convert to the
// plain function pointer.
Settings with(Settings s, void (*change)(Settings&))
{
    change(s);
    return s;
}

// The digits 1 to 8 and nine letters. A key bound later is covered by the press and repeat test
// only once it is listed here.
const int boundKeys[] = {GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3, GLFW_KEY_4, GLFW_KEY_5, GLFW_KEY_6,
                         GLFW_KEY_7, GLFW_KEY_8, GLFW_KEY_A, GLFW_KEY_C, GLFW_KEY_D, GLFW_KEY_E,
                         GLFW_KEY_H, GLFW_KEY_P, GLFW_KEY_S, GLFW_KEY_T, GLFW_KEY_W};

using KeyBindingsTest = ViewerTest;

TEST_F(KeyBindingsTest, PressesAndRepeatsOfEveryBoundKeyDoNothing)
{
    // Starts away from the limits where it can: 2 samples, shading 0.5 and scaleX 1.5 can each
    // move both up and down, so a step in either direction would show.
    applySettings(m, Settings{2, 0.5f, 1.5f, 1.0f, true, true, PPAA_SMAA});
    const Settings before = settingsOf(m);
    const size_t posted = overlay().messages.size();
    markBufferSet();
    // Sends 17 keys with 2 actions and 2 modifier states, 68 events in all, before the first
    // check. An s and an S that cancelled each other out would leave the settings equal, but the
    // message count would still give them away.
    for (int key : boundKeys)
        for (int action : {GLFW_PRESS, GLFW_REPEAT})
            for (int mods : {0, GLFW_MOD_SHIFT})
                handleKey(testing_support::testWindow(), key, 0, action, mods);
    EXPECT_EQ(settingsOf(m), before);
    EXPECT_EQ(overlay().messages.size(), posted);
    EXPECT_FALSE(bufferSetRebuilt());
}

TEST_F(KeyBindingsTest, UnboundKeysDoNothingOnRelease)
{
    const size_t posted = overlay().messages.size();
    markBufferSet();
    // 9 and 0 lie just outside the preset digits and catch a range that is one too wide. The
    // keypad digits have key codes of their own and must not select presets. GLFW_KEY_UNKNOWN is
    // -1, which tests the handler with a negative code.
    const int unbound[] = {GLFW_KEY_9,      GLFW_KEY_0,      GLFW_KEY_KP_0,   GLFW_KEY_KP_1,     GLFW_KEY_KP_2,
                           GLFW_KEY_KP_3,   GLFW_KEY_KP_4,   GLFW_KEY_KP_5,   GLFW_KEY_KP_6,     GLFW_KEY_KP_7,
                           GLFW_KEY_KP_8,   GLFW_KEY_KP_9,   GLFW_KEY_Q,      GLFW_KEY_SPACE,    GLFW_KEY_ESCAPE,
                           GLFW_KEY_F1,     GLFW_KEY_LEFT_SHIFT, GLFW_KEY_UNKNOWN};
    for (int key : unbound)
        for (int mods : {0, GLFW_MOD_SHIFT})
            release(key, mods);
    EXPECT_EQ(settingsOf(m), neutral);
    EXPECT_EQ(overlay().messages.size(), posted);
    EXPECT_FALSE(bufferSetRebuilt());
}

TEST_F(KeyBindingsTest, OnlyShiftSelectsTheOtherDirection)
{
    // From 2 the two directions give different results, 4 and 1, so a wrong direction can't hide
    // behind a limit. The releases below walk 2, 4, 2, 4.
    applySettings(m, with(neutral, [](Settings& s) { s.sampleCount = 2; }));
    release(GLFW_KEY_S, GLFW_MOD_CONTROL);
    EXPECT_EQ(m.sampleCount, 4);
    release(GLFW_KEY_S, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
    EXPECT_EQ(m.sampleCount, 2);
    release(GLFW_KEY_S, GLFW_MOD_ALT | GLFW_MOD_SUPER | GLFW_MOD_CAPS_LOCK);
    EXPECT_EQ(m.sampleCount, 4);
    // Shading starts at 0, where a decrement would stay at 0; 0.25 therefore proves an increment.
    release(GLFW_KEY_D, GLFW_MOD_CONTROL);
    EXPECT_EQ(m.sampleShading, 0.25f);
}

TEST_F(KeyBindingsTest, ShiftWithADigitAppliesThatPreset)
{
    // Shift gives a digit no second meaning: preset 3 still doubles the 800 pixel width to 1600.
    release(GLFW_KEY_3, GLFW_MOD_SHIFT);
    EXPECT_EQ(lastMessage(), "Preset: 2x2OGSSAA");
    EXPECT_EQ(m.bufferWidth, 1600);
}

TEST_F(KeyBindingsTest, HelpTakesTheWholeOverlay)
{
    // Two confirmations are posted and drawn first, so that the help text has something to
    // displace.
    release(GLFW_KEY_C);
    release(GLFW_KEY_P);
    m.renderFrame();
    markBufferSet();
    release(GLFW_KEY_H);
    m.renderFrame();
    // Reads from the first message still visible. ElementsAre wants exactly the six help lines, so
    // an older confirmation left on screen would fail as an extra element.
    const std::vector<std::string> shown = messagesSince(overlay().firstVisible);
    EXPECT_THAT(shown,
                ElementsAre("Controls: (press h to repeat this message)",
                            "s/S: increment/decrement multisample count | a: toggle animation | c: toggle alpha-to-coverage",
                            "d/D: increment/decrement sample shading (supersampling) | t: take screenshot",
                            "w/W//e/E: increment/decrement horizontal//vertical resolution scale (up/downscaling)",
                            "p/P: increment/decrement PPAA mode (none-fxaa-smaa-pxaa-tpxaa)",
                            "1-8: presets (noAA, 4xMSAA, 2x2OGSSAA, 4xSGSSAA, FXAA, SMAA, 1.5x1.5OGSSAA+SMAA, best)"));
    EXPECT_FALSE(bufferSetRebuilt());
}

// One row of the step table: release key with mods from start, then expect these settings, this
// one message and a rebuild or none.
struct StepCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char* name;
    Settings start;
    int key;
    int mods;
    Settings expected;
    const char* message;
    // True for the sample count and scale steps, even at a limit where the value stays put; false
    // for shading, alpha-to-coverage, animation and mode.
    bool rebuilds;
};

// Prints the row's name in test listings and failures in place of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << c.name; }

class SettingStepTest : public ViewerTest, public testing::WithParamInterface<StepCase> {};

TEST_P(SettingStepTest, ClampsPostsAndRebuildsAsBound)
{
    const StepCase& c = GetParam();
    // Must come before the message count and the mark are taken, since it rebuilds the buffers
    // itself.
    applySettings(m, c.start);
    const size_t posted = overlay().messages.size();
    markBufferSet();

    release(c.key, c.mods);

    EXPECT_EQ(settingsOf(m), c.expected);
    // Exactly one message per release, also when the value is already at its limit.
    EXPECT_THAT(messagesSince(posted), ElementsAre(c.message));
    EXPECT_EQ(bufferSetRebuilt(), c.rebuilds);
    // Holds for the rows without a rebuild too, because their buffers must still fit the unchanged
    // scales. The products are whole numbers, such as 600 * 0.5 = 300, so the cast cuts nothing
    // off.
    EXPECT_EQ(m.bufferWidth, int(800 * m.scaleX));
    EXPECT_EQ(m.bufferHeight, int(600 * m.scaleY));
    EXPECT_EQ(m.mainBuffer->samples, m.sampleCount);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

const int SHIFT = GLFW_MOD_SHIFT;

// These four helpers change only the named settings of neutral, so a row states just what it is
// about.
Settings samples(int n) { Settings s = neutral; s.sampleCount = n; return s; }
Settings shading(float f) { Settings s = neutral; s.sampleShading = f; return s; }
Settings scales(float x, float y) { Settings s = neutral; s.scaleX = x; s.scaleY = y; return s; }
Settings mode(PPAAMode p) { Settings s = neutral; s.mode = p; return s; }

// Samples double or halve between 1 and 4, shading moves by 0.25 between 0 and 1, and each scale
// by 0.5 between 0.5 and 2. The mode has no limits but wraps round: TPXAA goes on to none, and
// none goes back to TPXAA. Several scale rows start with different values for the two directions,
// so that a step applied to the wrong one shows.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, SettingStepTest,
    testing::Values(
        StepCase{"s_doubles_1", samples(1), GLFW_KEY_S, 0, samples(2), "Sample count incremented, now 2.", true},
        StepCase{"s_doubles_2", samples(2), GLFW_KEY_S, 0, samples(4), "Sample count incremented, now 4.", true},
        StepCase{"s_at_max_keeps_max_and_rebuilds", samples(4), GLFW_KEY_S, 0, samples(4),
                 "Sample count incremented, now 4.", true},
        StepCase{"S_halves_4", samples(4), GLFW_KEY_S, SHIFT, samples(2), "Sample count decremented, now 2.", true},
        StepCase{"S_at_one_keeps_one_and_rebuilds", samples(1), GLFW_KEY_S, SHIFT, samples(1),
                 "Sample count decremented, now 1.", true},
        StepCase{"d_from_0", shading(0.0f), GLFW_KEY_D, 0, shading(0.25f), "Sample shading incremented, now 0.25.",
                 false},
        StepCase{"d_to_1", shading(0.75f), GLFW_KEY_D, 0, shading(1.0f), "Sample shading incremented, now 1.00.",
                 false},
        StepCase{"d_at_1_keeps_1", shading(1.0f), GLFW_KEY_D, 0, shading(1.0f),
                 "Sample shading incremented, now 1.00.", false},
        StepCase{"D_from_half", shading(0.5f), GLFW_KEY_D, SHIFT, shading(0.25f),
                 "Sample shading decremented, now 0.25.", false},
        StepCase{"D_at_0_keeps_0", shading(0.0f), GLFW_KEY_D, SHIFT, shading(0.0f),
                 "Sample shading decremented, now 0.00.", false},
        StepCase{"w_from_1", scales(1.0f, 1.0f), GLFW_KEY_W, 0, scales(1.5f, 1.0f),
                 "Horizontal resolution scale increased, now 1.50.", true},
        StepCase{"w_at_2_keeps_2_and_rebuilds", scales(2.0f, 1.0f), GLFW_KEY_W, 0, scales(2.0f, 1.0f),
                 "Horizontal resolution scale increased, now 2.00.", true},
        StepCase{"W_from_1", scales(1.0f, 1.5f), GLFW_KEY_W, SHIFT, scales(0.5f, 1.5f),
                 "Horizontal resolution scale decreased, now 0.50.", true},
        StepCase{"W_at_half_keeps_half_and_rebuilds", scales(0.5f, 1.0f), GLFW_KEY_W, SHIFT, scales(0.5f, 1.0f),
                 "Horizontal resolution scale decreased, now 0.50.", true},
        StepCase{"e_from_1_5", scales(0.5f, 1.5f), GLFW_KEY_E, 0, scales(0.5f, 2.0f),
                 "Vertical resolution scale increased, now 2.00.", true},
        StepCase{"e_at_2_keeps_2", scales(1.0f, 2.0f), GLFW_KEY_E, 0, scales(1.0f, 2.0f),
                 "Vertical resolution scale increased, now 2.00.", true},
        StepCase{"E_from_1", scales(1.0f, 1.0f), GLFW_KEY_E, SHIFT, scales(1.0f, 0.5f),
                 "Vertical resolution scale decreased, now 0.50.", true},
        StepCase{"E_at_half_keeps_half", scales(2.0f, 0.5f), GLFW_KEY_E, SHIFT, scales(2.0f, 0.5f),
                 "Vertical resolution scale decreased, now 0.50.", true},
        StepCase{"c_enables", neutral, GLFW_KEY_C, 0, with(neutral, [](Settings& s) { s.alphaToCoverage = true; }),
                 "Alpha to coverage enabled.", false},
        StepCase{"C_disables", with(neutral, [](Settings& s) { s.alphaToCoverage = true; }), GLFW_KEY_C, SHIFT,
                 neutral, "Alpha to coverage disabled.", false},
        StepCase{"a_stops", neutral, GLFW_KEY_A, 0, with(neutral, [](Settings& s) { s.animate = false; }),
                 "Animation stopped.", false},
        StepCase{"A_starts", with(neutral, [](Settings& s) { s.animate = false; }), GLFW_KEY_A, SHIFT, neutral,
                 "Animation started.", false},
        StepCase{"p_none_to_fxaa", mode(PPAA_NONE), GLFW_KEY_P, 0, mode(PPAA_FXAA), "Activate PPAA mode: FXAA",
                 false},
        StepCase{"p_pxaa_to_tpxaa", mode(PPAA_PXAA), GLFW_KEY_P, 0, mode(PPAA_TPXAA), "Activate PPAA mode: TPXAA",
                 false},
        StepCase{"p_tpxaa_wraps_to_none", mode(PPAA_TPXAA), GLFW_KEY_P, 0, mode(PPAA_NONE),
                 "Activate PPAA mode: None", false},
        StepCase{"P_none_wraps_to_tpxaa", mode(PPAA_NONE), GLFW_KEY_P, SHIFT, mode(PPAA_TPXAA),
                 "Activate PPAA mode: TPXAA", false},
        StepCase{"P_smaa_to_fxaa", mode(PPAA_SMAA), GLFW_KEY_P, SHIFT, mode(PPAA_FXAA), "Activate PPAA mode: FXAA",
                 false}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(KeyBindingsTest, FourIncrementsWalkSampleShadingToOneExactly)
{
    const size_t posted = overlay().messages.size();
    // Five releases for four steps: 0.25, 0.50, 0.75, 1.00, and the fifth stays at 1.00 but is
    // still confirmed.
    for (int i = 0; i < 5; ++i)
        release(GLFW_KEY_D);
    EXPECT_EQ(m.sampleShading, 1.0f);
    EXPECT_THAT(messagesSince(posted),
                ElementsAre("Sample shading incremented, now 0.25.", "Sample shading incremented, now 0.50.",
                            "Sample shading incremented, now 0.75.", "Sample shading incremented, now 1.00.",
                            "Sample shading incremented, now 1.00."));
    for (int i = 0; i < 4; ++i)
        release(GLFW_KEY_D, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.sampleShading, 0.0f);
}

TEST_F(KeyBindingsTest, RebuildingStepsKeepThePostProcessMode)
{
    // SMAA differs from the starting mode, so a rebuild that fell back to the default would be
    // noticed.
    m.aaManager->mode = PPAA_SMAA;
    for (int key : {GLFW_KEY_S, GLFW_KEY_W, GLFW_KEY_E})
        for (int mods : {0, GLFW_MOD_SHIFT}) {
            // Marked anew before each release; otherwise the first rebuild would vouch for the
            // five that follow.
            markBufferSet();
            release(key, mods);
            EXPECT_TRUE(bufferSetRebuilt()) << key << " " << mods;
            EXPECT_EQ(m.aaManager->mode, PPAA_SMAA) << key << " " << mods;
        }
}

// The driver here offers 4 samples; larger maxSamples are simulated. The step's
// value and confirmation come before its rebuild, which the driver then refuses.
TEST_F(KeyBindingsTest, SampleCountStepsFollowAMaximumOfSix)
{
    // Doubling 4 would give 8, which the maximum cuts to 6.
    m.maxSamples = 6;
    m.sampleCount = 4;
    EXPECT_THROW(release(GLFW_KEY_S), std::runtime_error);
    EXPECT_EQ(m.sampleCount, 6);
    EXPECT_EQ(lastMessage(), "Sample count incremented, now 6.");

    // Halving is integer division: 6 gives 3, and 3 gives 1.
    release(GLFW_KEY_S, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.sampleCount, 3);
    EXPECT_EQ(lastMessage(), "Sample count decremented, now 3.");
    // OpenGL may give a buffer more samples than requested, so 3 is only a lower bound.
    EXPECT_GE(m.mainBuffer->samples, 3);
    release(GLFW_KEY_S, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.sampleCount, 1);
    EXPECT_EQ(lastMessage(), "Sample count decremented, now 1.");
}

TEST_F(KeyBindingsTest, SampleCountStepsReachEightWhenTheDriverOffersEight)
{
    m.maxSamples = 8;
    std::vector<int> reached;
    release(GLFW_KEY_S);
    reached.push_back(m.sampleCount);
    release(GLFW_KEY_S);
    reached.push_back(m.sampleCount);
    EXPECT_THROW(release(GLFW_KEY_S), std::runtime_error);
    // Still worth recording after the throw, because the new count is stored before the rebuild
    // starts.
    reached.push_back(m.sampleCount);
    EXPECT_THAT(reached, ElementsAre(2, 4, 8));
    EXPECT_EQ(lastMessage(), "Sample count incremented, now 8.");

    // After the refused rebuild, a count the driver supports must again give a usable buffer set.
    m.sampleCount = 1;
    m.createBuffers();
    EXPECT_EQ(m.mainBuffer->samples, 1);
}

}  // namespace
