// Whether a picture's reference lines up with it. A reference rendered from
// another camera, cropped or scaled otherwise, or of another frame gives
// error figures that measure the mismatch, not the anti-aliasing; the report
// warns, naming the picture.
#pragma once

#include <string>
#include <vector>

#include "gl/RGBAImage.h"

// Shifts of up to this many whole pixels in each direction are tried.
const int largestShiftTried = 3;
// Aliasing changes edge pixels; on the reference's flat pixels an aligned
// picture of the same frame differs by rounding at most. Beyond this mean
// difference, in 0-255 levels, something else differs.
const double flatDifferenceExplained = 2.0;

struct Alignment {
    // The whole-pixel shift that matches the reference to the picture best:
    // reference(x + shiftX, y + shiftY) against picture(x, y), y upwards.
    int shiftX = 0, shiftY = 0;
    // Mean |picture - reference| over R, G and B of the reference's flat
    // pixels (those that are not in `edges`), in levels; 0 without any.
    double flatDifference = 0.0;
};

// `edges` is the reference's edge mask of the whole picture (Metrics.h).
Alignment alignmentOf(const RGBAImage& picture, const RGBAImage& reference, const std::vector<uint8_t>& edges);

// The warning for the picture of that name, or "" when its reference lines up.
std::string alignmentWarning(const std::string& name, const Alignment& alignment);
