// What the window shows besides the plain picture: the split screen and
// where its divider stands, the A/B blink to the comparison, the magnifier,
// an intermediate image in place of the current picture, the cost line, and
// whether the message overlay is drawn. All off at start-up;
// the controls switch them and the frame reads them, like the settings.
#pragma once

#include "ppaa/PPAAMode.h"

struct ViewOptions {
    bool split = false;
    // The split's divider, the first column of the right half; the window's middle at start-up.
    int divider = 0;
    // The A/B blink: the whole window shows the comparison configuration in
    // place of the current one, at the same magnification and focus.
    bool blink = false;
    int magnification = 1;  // 1, 2, 4 or 8 window pixels per picture pixel
    // The magnifier's focus in window-picture pixels, x from the left, y from the top.
    int focusX = 0;
    int focusY = 0;
    // 0 shows the picture; k the k-th intermediate image of intermediateMode,
    // shown only while that is the current mode.
    int intermediate = 0;
    PPAAMode intermediateMode = PPAA_NONE;
    bool cost = false;
    bool overlayHidden = false;

    static constexpr int largestMagnification = 8;
    // The narrowest a half of the split gets.
    static constexpr int narrowestHalf = 16;
};
