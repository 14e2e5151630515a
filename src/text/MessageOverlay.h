// The message log at the top of the picture: every posted line shows for
// 10 s on a translucent black band, at most six at once, gliding up into the
// place of lines that leave. Process-wide, created on first use, never freed.
// It also holds the window size on which the text coordinate space is built.
#pragma once

#include <string>
#include <vector>

#include "app/Timer.h"

struct OverlayMessage {
    Timer timer;      // started at posting
    std::string text;
    float y;          // offset from the top in text units; -1 until first drawn
};

class MessageOverlay {
public:
    static MessageOverlay& instance();

    void post(const std::string& text);
    // Draws the band and the visible lines, then advances the glide by one frame.
    void draw();
    // One frame of the overlay without drawing it: lines glide, expire and
    // make room as if drawn, so that hiding the overlay does not stop its clock.
    void advance();

    static const unsigned maxLines = 6;
    static constexpr double lifetimeMicroseconds = 10000000.0;
    static constexpr float textX = 25.0f;
    static constexpr float baselineBelowSlot = 46.0f;
    static constexpr float slotSpacing = 47.0f;
    static constexpr float bandMargin = 10.0f;
    static constexpr float glideFactor = 0.2f;
    static constexpr float bandShrinkFactor = 0.6f;
    static constexpr float bandThreshold = 0.2f;

    std::vector<OverlayMessage> messages; // every message since the start, oldest first
    unsigned firstVisible = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    float bandHeight = 0.0f;

private:
    MessageOverlay() = default;
    void drawBand();
    void runFrame(bool drawing);
};
