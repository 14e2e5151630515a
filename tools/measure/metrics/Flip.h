// LDR-FLIP (Andersson et al., "FLIP: A Difference Evaluator for Alternating
// Images", HPG 2020): how different a test picture looks from its reference
// to a viewer flipping between the two, per pixel in [0, 1].
//
// Both pictures are 8-bit sRGB; alpha is ignored. The viewing condition is
// the number of pixels per degree of visual angle (67.02: a 0.7 m wide 4K
// monitor seen from 0.7 m). The steps, each in Flip.cpp:
//   1. sRGB -> linear RGB -> XYZ -> YCxCz, an opponent space linear in XYZ;
//   2. each YCxCz channel filtered by its contrast sensitivity kernel, which
//      removes what the eye cannot resolve at that distance;
//   3. back to linear RGB (clamped), then CIELAB with the Hunt adjustment;
//      the HyAB difference, raised to 0.7 and remapped so that 0.4 of the
//      largest difference (green against blue) reads 0.95;
//   4. edge and point features of the unfiltered luminance, from the first
//      and second derivatives of a Gaussian;
//   5. FLIP = colour difference ^ (1 - feature difference).
//
// The map keeps the pictures' row order (row 0 first, as RGBAImage stores
// it); every step is symmetric under a vertical flip, so the values do not
// depend on it.
#pragma once

#include <vector>

#include "gl/RGBAImage.h"

const double defaultPixelsPerDegree = 67.02;

struct FlipMap {
    int width = 0;
    int height = 0;
    std::vector<float> values;  // width * height, row 0 first, each in [0, 1]
    double mean = 0.0;          // over every pixel; 0 for an empty picture

    float at(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

// The pictures must have equal sizes and pixelsPerDegree must be positive and
// finite: a runtime check fails otherwise. They are taken in stripes of
// `stripeRows` rows (0: about two megapixels each), each with the filters'
// reach of rows around it, so that the working memory stays bounded
// whatever their size; the values are those of the pictures taken whole.
FlipMap flipMap(const RGBAImage& test, const RGBAImage& reference, double pixelsPerDegree, int stripeRows = 0);

// The magma colour map (0 black-purple, 1 pale yellow) as 8-bit sRGB, for
// values in [0, 1]; values outside are clamped.
struct MagmaColour {
    uint8_t r, g, b;
};
MagmaColour magma(float value);

// The width x height rectangle of the map at (x, y) as an opaque picture in
// magma colours, in the map's row order; it must lie inside the map.
RGBAImage magmaPicture(const FlipMap& map, int x, int y, int width, int height);
