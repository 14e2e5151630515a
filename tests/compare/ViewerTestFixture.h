// A fresh GLManager behind glManager for each test, with the helpers the
// viewer tests share: key releases as GLFW delivers them, a marker that tells
// whether the buffer set was rebuilt, the overlay's posted lines, a still
// frame at t = 0 or the window after one at any t, and where a point of the
// scene plane lands in the buffer.
#pragma once

#include <cmath>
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

// Pixels of columns [left, right) and rows [top, bottom) (from the top) where
// two 800 x 600 pictures differ in colour.
inline int differingPixels(const testing_support::Image& a, const testing_support::Image& b, int left, int right,
                           int top, int bottom)
{
    int differing = 0;
    for (int row = top; row < bottom; ++row)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = a.at(x, 599 - row);
            const uint8_t* q = b.at(x, 599 - row);
            differing += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return differing;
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

    // The window after renderStillFrame(t).
    testing_support::Image windowAt(float t)
    {
        renderStillFrame(t);
        return testing_support::readFramebuffer(0, m.windowWidth, m.windowHeight);
    }

    GLManager m;
};

}  // namespace viewer_testing
