/*
 * Walks pictures pixel by pixel and accumulates differences into running sums; means and PSNR are
 * derived only when asked for, so figures of cells of different sizes pool with the right weights.
 * The edge mask is computed first from the reference and then handed to the error and change
 * functions, which index it row by row with the same width it was built for. The add functions
 * never reset their figures, so repeated calls keep accumulating.
 */
#include "measure/metrics/Metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measure/metrics/ImageOperations.h"

void ErrorSums::add(int difference)
{
    absolute += std::abs(difference);
    squared += double(difference) * double(difference);
    ++values;
}

void ErrorSums::add(const ErrorSums& other)
{
    absolute += other.absolute;
    squared += other.squared;
    values += other.values;
}

double ErrorSums::meanAbsolute() const { return values ? absolute / double(values) : 0.0; }

// The peak is 255 levels: if every difference is 1 or -1, the mean square is 1 and the result
// about 48.13 dB.
double ErrorSums::psnr() const
{
    // Also catches the case of no values at all, so the division below never has a zero count.
    if (squared == 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 / (squared / double(values)));
}

void CellFigures::add(const CellFigures& other)
{
    error.add(other.error);
    edgeError.add(other.edgeError);
    flicker.add(other.flicker);
    referenceChange.add(other.referenceChange);
    pixels += other.pixels;
    edgePixels += other.edgePixels;
    flipSum += other.flipSum;
    flipPixels += other.flipPixels;
}

// NaN keeps "not compared" apart from 0, which would read as a perfect match.
double CellFigures::flipMean() const { return flipPixels ? flipSum / double(flipPixels) : NAN; }

void ChangeFigures::add(const ChangeFigures& other)
{
    change.add(other.change);
    changedPixels += other.changedPixels;
    flatPixelsMoved += other.flatPixelsMoved;
}

// Takes the range of each channel over the 3x3 neighbourhood separately. The comparison is strict:
// a range of 4 levels is still flat, 5 makes an edge.
std::vector<uint8_t> edgeMask(const RGBAImage& reference, const SceneCell& cell)
{
    std::vector<uint8_t> edges(size_t(cell.width) * size_t(cell.height), 0);
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            uint8_t low[3] = {255, 255, 255};
            uint8_t high[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // Clamped to the whole reference, not to the cell, so pixels just outside the
                    // cell can make its border pixels edges.
                    const int px = std::clamp(cell.x + x + dx, 0, reference.width - 1);
                    const int py = std::clamp(cell.y + y + dy, 0, reference.height - 1);
                    const uint8_t* p = reference.at(px, py);
                    for (int c = 0; c < 3; ++c) {
                        low[c] = std::min(low[c], p[c]);
                        high[c] = std::max(high[c], p[c]);
                    }
                }
            }
            for (int c = 0; c < 3; ++c)
                if (high[c] - low[c] > edgeThreshold)
                    edges[size_t(y) * size_t(cell.width) + size_t(x)] = 1;
        }
    }
    return edges;
}

// The mask must come from edgeMask for this same cell, since it is indexed relative to the cell's
// corner. Each pixel adds three values to the error sums but one to the pixel counts.
void addError(CellFigures& figures, const RGBAImage& picture, const RGBAImage& reference, const SceneCell& cell,
              const std::vector<uint8_t>& edges)
{
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            const uint8_t* p = picture.at(cell.x + x, cell.y + y);
            const uint8_t* r = reference.at(cell.x + x, cell.y + y);
            const bool edge = edges[size_t(y) * size_t(cell.width) + size_t(x)] != 0;
            for (int c = 0; c < 3; ++c) {
                const int difference = int(p[c]) - int(r[c]);
                figures.error.add(difference);
                if (edge)
                    figures.edgeError.add(difference);
            }
            ++figures.pixels;
            if (edge)
                ++figures.edgePixels;
        }
    }
}

FlipMap addFlip(CellFigures& figures, const RGBAImage& picture, const RGBAImage& reference, const SceneCell& cell,
                double pixelsPerDegree)
{
    FlipMap map = flipMap(cutOut(picture, cell.x, cell.y, cell.width, cell.height, 1),
                          cutOut(reference, cell.x, cell.y, cell.width, cell.height, 1), pixelsPerDegree);
    // Turns the mean back into a sum so that cells pool by pixel: means of 0.1 over 100 pixels and
    // 0.3 over 300 give (10 + 90) / 400 = 0.25, not 0.2.
    figures.flipSum += map.mean * double(map.values.size());
    figures.flipPixels += static_cast<long long>(map.values.size());
    return map;
}

void addChange(ChangeFigures& figures, const RGBAImage& output, const RGBAImage& input,
               const std::vector<uint8_t>* edges)
{
    for (int y = 0; y < input.height; ++y) {
        for (int x = 0; x < input.width; ++x) {
            const uint8_t* o = output.at(x, y);
            const uint8_t* i = input.at(x, y);
            bool changed = false;
            for (int c = 0; c < 3; ++c) {
                // Unchanged values are added too, as zeros, so the mean change is over the whole
                // picture and not just over the changed pixels.
                figures.change.add(int(o[c]) - int(i[c]));
                changed = changed || o[c] != i[c];
            }
            if (!changed)
                continue;
            ++figures.changedPixels;
            if (edges && !(*edges)[size_t(y) * size_t(input.width) + size_t(x)])
                ++figures.flatPixelsMoved;
        }
    }
}

void addFlicker(CellFigures& figures, const RGBAImage& previous, const RGBAImage& current,
                const RGBAImage& previousReference, const RGBAImage& currentReference, const SceneCell& cell)
{
    for (int y = cell.y; y < cell.y + cell.height; ++y) {
        for (int x = cell.x; x < cell.x + cell.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The differences keep their sign until the reference's change is taken off: a
                // value going from 100 to 110 while the reference goes from 100 to 108 counts as
                // 2. A constant offset from the reference therefore adds no flicker.
                const int change = int(current.at(x, y)[c]) - int(previous.at(x, y)[c]);
                const int referenceChange =
                    int(currentReference.at(x, y)[c]) - int(previousReference.at(x, y)[c]);
                figures.flicker.add(change - referenceChange);
                figures.referenceChange.add(referenceChange);
            }
        }
    }
}
