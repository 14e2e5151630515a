// What the window shows besides the plain picture: the split screen, the
// magnifier, an intermediate image in place of the current picture, the
// cost line, and whether the message overlay is drawn. All off at start-up;
// the controls switch them and the frame reads them, like the settings.
#pragma once

#include "ppaa/PPAAMode.h"

struct ViewOptions {
    bool split = false;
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

    static const int largestMagnification = 8;
};
