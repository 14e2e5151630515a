// What the measuring tool does to pictures on the CPU: box-filter the
// supersampled reference down, cut and magnify crops, lay pictures out on a
// sheet, and colour false-colour images along a ramp. Coordinates follow
// RGBAImage: (x, y) from the lower-left corner, y counting upwards.
#pragma once

#include <cstdint>

#include "gl/RGBAImage.h"

struct Colour {
    uint8_t r, g, b;
};

// Sets the pixel to the colour, opaque.
void setPixel(RGBAImage& image, int x, int y, Colour colour);

// An opaque picture of one colour.
RGBAImage filledImage(int width, int height, Colour colour);

// The colour at t (0 to 1, the last stop beyond) on the ramp through the
// `count` stops, evenly spaced, each {r, g, b} in 0 to 255 levels.
Colour rampThrough(const double (*stops)[3], int count, double t);

// Each factor x factor block averaged into one pixel (rounded): the box
// filter that brings the supersampled reference to the window size.
RGBAImage boxFilterDown(const RGBAImage& image, int factor);

// The w x h block with its lower-left corner at (x, y), each pixel repeated zoom x zoom times.
RGBAImage cutOut(const RGBAImage& image, int x, int y, int w, int h, int zoom);

// Copies source into target with the source's lower-left corner at (x, y);
// whatever falls outside the target is left out.
void paste(RGBAImage& target, const RGBAImage& source, int x, int y);
// The same for layouts that count from the top: `top` is the distance from
// the target's top edge to the source's top edge.
void pasteFromTop(RGBAImage& target, const RGBAImage& source, int x, int top);
