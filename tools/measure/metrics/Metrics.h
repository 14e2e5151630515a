// The figures of one scene cell: error against the reference (mean absolute
// error and PSNR over the RGB values, on the whole cell and on its edge
// pixels, and LDR-FLIP) and flicker over a sequence of frames. Sums rather
// than means, so that cells pool into the "all" figures by adding.
#pragma once

#include <cstdint>
#include <vector>

#include "scenes/SceneCells.h"
#include "gl/RGBAImage.h"
#include "measure/metrics/Flip.h"

// Sums of absolute and squared differences of RGB values, in 0-255 levels.
struct ErrorSums {
    double absolute = 0.0;
    double squared = 0.0;
    long long values = 0;

    void add(int difference);
    void add(const ErrorSums& other);
    double meanAbsolute() const;
    // Infinite when every difference was zero.
    double psnr() const;
};

// A pixel is an edge pixel when some RGB channel varies by more than this
// many levels over its 3x3 neighbourhood in the reference.
const int edgeThreshold = 4;

struct CellFigures {
    ErrorSums error;            // picture against reference, whole cell
    ErrorSums edgeError;        // the same on edge pixels only
    ErrorSums flicker;          // frame-to-frame change minus the reference's own
    ErrorSums referenceChange;  // the reference's own frame-to-frame change
    long long pixels = 0;
    long long edgePixels = 0;
    double flipSum = 0.0;     // each pixel's FLIP against the reference (metrics/Flip.h), summed
    long long flipPixels = 0;  // the pixels in flipSum: a picture without a reference has none

    void add(const CellFigures& other);
    // The mean FLIP of the pixels compared with a reference; NaN without any.
    double flipMean() const;
};

// How much a post-process mode changed the picture it was given, over the
// RGB values of every pixel: for pictures measured with or without a reference.
struct ChangeFigures {
    ErrorSums change;               // output minus input
    long long changedPixels = 0;    // pixels with some RGB value changed
    long long flatPixelsMoved = 0;  // of those, the ones that are not edge pixels of the reference

    void add(const ChangeFigures& other);
};

// One flag per pixel of the cell, row by row: 1 for an edge pixel.
std::vector<uint8_t> edgeMask(const RGBAImage& reference, const SceneCell& cell);

void addError(CellFigures& figures, const RGBAImage& picture, const RGBAImage& reference, const SceneCell& cell,
              const std::vector<uint8_t>& edges);

// The FLIP map of the cell's picture against its reference, each cut out on
// its own (the filters clamp at the cell's edges, so nothing beyond the cell
// counts), added to the figures.
FlipMap addFlip(CellFigures& figures, const RGBAImage& picture, const RGBAImage& reference, const SceneCell& cell,
                double pixelsPerDegree);

// Compares output and input over the whole picture. `edges` is the
// reference's edge mask of the whole picture, or null without a reference
// (then no pixel counts as flat).
void addChange(ChangeFigures& figures, const RGBAImage& output, const RGBAImage& input,
               const std::vector<uint8_t>* edges);

void addFlicker(CellFigures& figures, const RGBAImage& previous, const RGBAImage& current,
                const RGBAImage& previousReference, const RGBAImage& currentReference, const SceneCell& cell);
