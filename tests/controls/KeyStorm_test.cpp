// Soak: 2,000 frames under a storm of key releases (fixed seed), checking
// after every frame that GL is clean and every setting is in range and
// matches the buffer set it was built for.
#include <chrono>
#include <iostream>
#include <sstream>

#include <gmock/gmock.h>

#include "controls/KeyStorm.h"

using viewer_testing::KeyStorm;
using viewer_testing::KeyStormTest;

namespace {

// Compares floats exactly, which works because 0.25 and 0.5 are binary fractions: adding them
// repeatedly gives 0.25, 0.5, 0.75, 1 with no rounding. A step such as 0.1 would drift and need a
// tolerance.
bool isStepOf(float value, float step, float low, float high)
{
    for (float v = low; v <= high; v += step)
        if (value == v)
            return true;
    return false;
}

// A null target counts as a mismatch, so a caller can read further fields of the same target after
// || without a null check of its own.
bool sizedAs(const GLRenderTexture* t, int width, int height)
{
    return t && t->width == width && t->height == height;
}

// Gathers the faults of one frame into a single message instead of stopping at the first, since
// one missed rebuild tends to show in several buffers at once.
testing::AssertionResult consistent(const GLManager& m)
{
    std::ostringstream fault;
    // The query also clears the flag it returns, so an error is charged to the frame after which
    // it is first seen. std::dec is needed because the later numbers go into the same stream.
    if (GLenum error = glGetError(); error != GL_NO_ERROR)
        fault << "GL error 0x" << std::hex << error << std::dec << "; ";
    if (m.sampleCount != 1 && m.sampleCount != 2 && m.sampleCount != 4)
        fault << "sampleCount " << m.sampleCount << "; ";
    if (m.sampleCount > m.maxSamples)
        fault << "sampleCount above maxSamples; ";
    if (!isStepOf(m.sampleShading, 0.25f, 0.0f, 1.0f))
        fault << "sampleShading " << m.sampleShading << "; ";
    if (!isStepOf(m.scaleX, 0.5f, 0.5f, 2.0f) || !isStepOf(m.scaleY, 0.5f, 0.5f, 2.0f))
        fault << "scale " << m.scaleX << "x" << m.scaleY << "; ";
    if (m.aaManager->mode < 0 || m.aaManager->mode >= PPAA_MODE_COUNT)
        fault << "mode " << m.aaManager->mode << "; ";
    // The sizes follow from the 800 x 600 window: scales of 1.5 and 0.5 call for buffers of 1200 x
    // 300.
    const int width = int(800 * m.scaleX), height = int(600 * m.scaleY);
    if (m.bufferWidth != width || m.bufferHeight != height)
        fault << "buffer " << m.bufferWidth << "x" << m.bufferHeight << "; ";
    if (!sizedAs(m.mainBuffer, width, height) || m.mainBuffer->samples != m.sampleCount || !m.mainBuffer->depth)
        fault << "mainBuffer does not match the settings; ";
    if (!sizedAs(m.resolveBuffer, width, height) || !sizedAs(m.outputBuffer, width, height) ||
        m.resolveBuffer->samples != 1 || m.outputBuffer->samples != 1)
        fault << "resolve or output buffer does not match; ";
    if (!sizedAs(m.aaManager->lumaTarget, width, height) ||
        !sizedAs(m.aaManager->pxaa.targets.predicateImage, width, height))
        fault << "AAManager built for another size; ";
    // Captures have the size of the window, so this buffer must keep its size when the scales
    // change.
    if (!sizedAs(m.screenshotBuffer, 800, 600))
        fault << "screenshotBuffer resized; ";
    if (!m.animate && m.animationTimer.running)
        fault << "animation timer runs while paused; ";
    if (fault.str().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault.str();
}

TEST_F(KeyStormTest, TwoThousandFramesOfRandomReleasesKeepEverySettingInRangeAndConsistent)
{
    // Preset 1 twice over: the storm keeps coming back to the cheap settings,
    // so that 2,000 frames stay within a few minutes on a software rasterizer.
    const KeyStorm storm = {{GLFW_KEY_1, GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3, GLFW_KEY_4, GLFW_KEY_5, GLFW_KEY_6,
                             GLFW_KEY_7, GLFW_KEY_8, GLFW_KEY_A, GLFW_KEY_C, GLFW_KEY_D, GLFW_KEY_E,
                             GLFW_KEY_H, GLFW_KEY_P, GLFW_KEY_S, GLFW_KEY_T, GLFW_KEY_W, GLFW_KEY_9},
                            20240131, 2000, 4};

    const auto start = std::chrono::steady_clock::now();
    float lastTime = m.animationTime;
    // The gaps of 1 to 4 frames average 2.5, so about 800 keys are released in the 2,000 frames.
    ASSERT_TRUE(runStorm(storm, [&](int) {
        if (testing::AssertionResult checked = consistent(m); !checked)
            return checked;
        // An equal time passes, because the clock stands still while the animation is paused.
        if (m.animationTime < lastTime)
            return testing::AssertionFailure() << "animation time went back from " << lastTime << " to "
                                               << m.animationTime;
        lastTime = m.animationTime;
        return testing::AssertionSuccess();
    }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "2000 frames with " << releases << " key releases in " << seconds << " s\n";
    RecordProperty("seconds", std::to_string(seconds));
}

}  // namespace
