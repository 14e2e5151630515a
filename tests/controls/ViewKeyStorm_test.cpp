// Soak of the view keys among the setting keys: frames under a storm of key
// releases (fixed seed), checking after every frame that GL is clean, every
// view value is in range, and the comparison configuration's buffers match
// its settings while the split or the blink is on and are gone while both are off.
#include <sstream>

#include <gmock/gmock.h>

#include "controls/KeyStorm.h"

using viewer_testing::KeyStorm;
using viewer_testing::KeyStormTest;

namespace {

testing::AssertionResult viewsConsistent(const GLManager& m)
{
    std::ostringstream fault;
    if (GLenum error = glGetError(); error != GL_NO_ERROR)
        fault << "GL error 0x" << std::hex << error << std::dec << "; ";
    const ViewOptions& v = m.composer->views;
    if (v.magnification != 1 && v.magnification != 2 && v.magnification != 4 && v.magnification != 8)
        fault << "magnification " << v.magnification << "; ";
    if (v.focusX < 0 || v.focusX >= m.windowWidth || v.focusY < 0 || v.focusY >= m.windowHeight)
        fault << "focus " << v.focusX << ", " << v.focusY << "; ";
    if (v.intermediate < 0 || (v.intermediate > 0 && v.intermediateMode == m.aaManager->mode &&
                               size_t(v.intermediate) > m.aaManager->intermediateImages().size()))
        fault << "intermediate view " << v.intermediate << "; ";
    const BufferSet& c = m.composer->comparisonBuffers;
    const ComparisonSettings& s = m.composer->comparisonSettings;
    if (v.divider < ViewOptions::narrowestHalf || v.divider > m.windowWidth - ViewOptions::narrowestHalf)
        fault << "divider " << v.divider << "; ";
    if ((v.split || v.blink) != c.built())
        fault << "comparison buffers " << (c.built() ? "built" : "missing") << " with the split "
              << (v.split ? "on" : "off") << " and the blink " << (v.blink ? "on" : "off") << "; ";
    if (c.built() && (c.width != s.bufferWidth(800) || c.height != s.bufferHeight(600) ||
                      c.mainBuffer->samples != s.sampleCount || c.aaManager->mode != s.mode))
        fault << "comparison buffers built for other settings than " << s.shortName() << "; ";
    if (fault.str().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault.str();
}

using ViewKeyStormTest = KeyStormTest;

TEST_F(ViewKeyStormTest, FourHundredFramesOfViewAndSettingKeysKeepEveryViewInRangeAndTheComparisonBuilt)
{
    // Cheap presets and steps more often than the expensive ones, so that the frames stay quick.
    const KeyStorm storm = {{GLFW_KEY_1,    GLFW_KEY_1,     GLFW_KEY_5,     GLFW_KEY_6,    GLFW_KEY_2,      GLFW_KEY_7,
                             GLFW_KEY_A,    GLFW_KEY_C,     GLFW_KEY_D,     GLFW_KEY_P,    GLFW_KEY_P,      GLFW_KEY_S,
                             GLFW_KEY_W,    GLFW_KEY_T,     GLFW_KEY_B,     GLFW_KEY_F,    GLFW_KEY_I,      GLFW_KEY_I,
                             GLFW_KEY_K,    GLFW_KEY_O,     GLFW_KEY_X,     GLFW_KEY_X,    GLFW_KEY_Z,      GLFW_KEY_Z,
                             GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_UP,    GLFW_KEY_DOWN, GLFW_KEY_PERIOD, GLFW_KEY_COMMA,
                             GLFW_KEY_V,    GLFW_KEY_V,     GLFW_KEY_LEFT_BRACKET,         GLFW_KEY_RIGHT_BRACKET},
                            20240613, 400, 3};
    ASSERT_TRUE(runStorm(storm, [&](int) { return viewsConsistent(m); }));
}

}  // namespace
