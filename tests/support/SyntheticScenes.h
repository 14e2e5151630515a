// Small synthetic pictures with a known right answer, for measuring what a
// post-process mode does to edges.
//
// Every scene is drawn twice by GL with the same geometry: once at one
// sample per pixel (the input a post-process mode gets) and once with 16
// ordered-grid samples per pixel, i.e. at 4 x 4 the resolution into a
// single-sample target and box-filtered 4 x 4 down on the CPU, which is an
// exact 16-sample box filter (the reference). GL_MAX_SAMPLES is only 4 here,
// so MSAA cannot give the reference.
//
// Error is the mean absolute difference from the reference in 0-255 levels,
// averaged over R, G and B, split into flat pixels (the 3 x 3 neighbourhood
// in the reference is uniform) and edge pixels (all others). Classifying by
// the reference keeps the split the same whatever the mode's output.
#pragma once

#include <string>
#include <vector>

#include "ppaa/AAManager.h"
#include "support/GLTestContext.h"

namespace testing_support {

// Solid shapes have edges between areas; thin features are lines and wires
// about a pixel wide or narrower, which only a reconstruction of the line
// (not a local blur) brings close to the reference.
enum SceneKind { solidShapes, thinFeatures };

struct SyntheticScene {
    std::string name;
    SceneKind kind = solidShapes;
    Image input;      // 1 sample per pixel
    Image reference;  // 16 samples per pixel, box-filtered
};

const int syntheticSceneSize = 128;

// Solid shapes: squares rotated 3, 30 and 45 degrees, a disc, a 1.5 px line
// at 6 degrees and an edge at 43 degrees (a staircase of one-pixel steps).
// Thin features: one-pixel lines at 6 degrees, 0.45 px lines at 9 degrees
// (dashes when aliased) and a mesh of alpha-tested wires 1.2 px wide turned
// 33 degrees. Each 128 x 128,
// opaque. No scene contains pure magenta (255, 0, 255), so it can serve as a
// sentinel colour.
std::vector<SyntheticScene> syntheticScenes();

// Per pixel: true where the reference's 3 x 3 neighbourhood (clamped at the
// border) holds one colour.
std::vector<bool> flatPixels(const Image& reference);

struct SceneError {
    double edge = 0;  // mean absolute error over edge pixels, 0-255 levels
    double flat = 0;  // the same over flat pixels
    int edgePixels = 0;
    int flatPixels = 0;
};
SceneError measureError(const Image& output, const Image& reference);

// Largest difference in any of R, G, B between two images over the
// reference's flat pixels.
int largestFlatDifference(const Image& a, const Image& b, const Image& reference);

// One frame of the manager's current mode on the image; the manager must
// have the image's size. Sets the post-process GL state first.
Image postProcess(AAManager& manager, const Image& input);
// A fresh manager of the image's size runs `frames` frames of mode on the
// image; returns the last output.
Image postProcess(PPAAMode mode, const Image& input, int frames = 1);

}  // namespace testing_support
