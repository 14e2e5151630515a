// A fresh GLManager behind glManager for each test, with the helpers the
// viewer tests share: key releases as GLFW delivers them, a marker that tells
// whether the buffer set was rebuilt, the overlay's posted lines, a still
// frame at t = 0 or the window after one at any t, and where a point of the
// scene plane lands in the buffer.
#pragma once

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare/GLManager.h"
#include "controls/Controls.h"
#include "support/GLTestContext.h"
#include "text/MessageOverlay.h"

namespace viewer_testing {

inline MessageOverlay& overlay() { return MessageOverlay::instance(); }

inline std::string lastMessage()
{
    const std::vector<OverlayMessage>& messages = overlay().messages;
    return messages.empty() ? std::string() : messages.back().text;
}

// Texts posted since the overlay held `countBefore` messages.
inline std::vector<std::string> messagesSince(size_t countBefore)
{
    std::vector<std::string> texts;
    for (size_t i = countBefore; i < overlay().messages.size(); ++i)
        texts.push_back(overlay().messages[i].text);
    return texts;
}

// Retires every posted line so that the next frame draws no band or text at the top.
inline void clearOverlay()
{
    overlay().firstVisible = unsigned(overlay().messages.size());
    overlay().bandHeight = 0.0f;
}

// Moves a timer's start back, as if that much time had passed.
inline void backdate(Timer& timer, double microseconds)
{
    timer.startCount -= int64_t(microseconds / Timer::microsecondsPerTick);
}

struct Pixel {
    int x;
    int y; // row from the bottom, as GL reads back
};

// Buffer pixel under the scene-plane point (x, y, 0) seen by the frame's camera:
// 45 degrees vertically from z = 6, the window's 4:3 aspect stretched over the buffer.
inline Pixel projectToBuffer(int bufferWidth, int bufferHeight, float x, float y)
{
    const double halfHeight = 6.0 * std::tan(22.5 * M_PI / 180.0);
    const double halfWidth = halfHeight * 800.0 / 600.0;
    return Pixel{int(std::floor(bufferWidth * 0.5 * (1.0 + x / halfWidth))),
                 int(std::floor(bufferHeight * 0.5 * (1.0 + y / halfHeight)))};
}

class ViewerTest : public ::testing::Test {
protected:
    ViewerTest() { glManager = &m; }
    ~ViewerTest() override { glManager = nullptr; }

    static void release(int key, int mods = 0)
    {
        handleKey(testing_support::testWindow(), key, 0, GLFW_RELEASE, mods);
    }

    // A new AAManager starts its history at 0; the marker survives only when no rebuild happens.
    void markBufferSet() { m.aaManager->tpxaa.historyIndex = 1; }
    bool bufferSetRebuilt() const { return m.aaManager->tpxaa.historyIndex == 0; }

    // One frame of the scenes as they stand at t (by default 0), with the
    // animation stopped and no overlay lines.
    void renderStillFrame(float t = 0.0f)
    {
        m.animate = false;
        m.animationTime = t;
        clearOverlay();
        m.renderFrame();
    }

    // Frames under a storm of key releases (fixed seed): a key of the list
    // every 1 to 3 frames, Shift held at half of them. After every frame,
    // fault() names what is wrong, or is empty; the first fault fails the
    // test with the frame and the key codes so far.
    template <class Fault>
    void keyStorm(const std::vector<int>& keys, unsigned seed, int frames, Fault fault)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pickKey(0, int(keys.size()) - 1);
        std::uniform_int_distribution<int> framesToNextKey(1, 3);
        std::bernoulli_distribution shift(0.5);
        std::ostringstream history;
        int nextKeyAt = 0;
        for (int frame = 0; frame < frames; ++frame) {
            if (frame == nextKeyAt) {
                const int key = keys[size_t(pickKey(random))];
                const int mods = shift(random) ? GLFW_MOD_SHIFT : 0;
                history << (mods ? "S-" : "") << key << " ";
                release(key, mods);
                nextKeyAt += framesToNextKey(random);
            }
            m.renderFrame();
            const std::string wrong = fault();
            ASSERT_TRUE(wrong.empty()) << wrong << "after frame " << frame << ", key codes so far: " << history.str();
        }
    }

    // The window after renderStillFrame(t).
    testing_support::Image windowAt(float t)
    {
        renderStillFrame(t);
        return testing_support::readFramebuffer(0, m.windowWidth, m.windowHeight);
    }

    GLManager m;
};

}  // namespace viewer_testing
