// PXAA and TPXAA on small pictures drawn on the CPU, run through a real AAManager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ppaa/AAManager.h"
#include "support/GLTestContext.h"
#include "support/SyntheticScenes.h"

using testing_support::Image;
using testing_support::postProcess;

namespace {

const int size = 64;

Image paint(const std::function<uint8_t(int x, int y)>& grey)
{
    Image image;
    image.width = size;
    image.height = size;
    image.rgba.assign(size_t(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.at(x, y)[0] = image.at(x, y)[1] = image.at(x, y)[2] = grey(x, y);
    return image;
}

int grey(const Image& image, int x, int y) { return image.at(x, y)[0]; }

bool sameColours(const Image& a, const Image& b, int x, int y)
{
    return std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y));
}

// Pixels whose four neighbours all hold their colour: no boundary of theirs
// is an edge, so no anti-aliasing may touch them.
bool awayFromEdges(const Image& image, int x, int y)
{
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        const int nx = std::clamp(x + dx[i], 0, size - 1), ny = std::clamp(y + dy[i], 0, size - 1);
        if (!std::equal(image.at(x, y), image.at(x, y) + 3, image.at(nx, ny)))
            return false;
    }
    return true;
}

// A dark half-plane below the line y = offset + slope * x, light above, at
// samplesPerAxis^2 ordered samples per pixel (1: the aliased picture).
Image halfPlane(double offset, double slope, int samplesPerAxis)
{
    return paint([=](int x, int y) {
        int light = 0;
        for (int sy = 0; sy < samplesPerAxis; ++sy)
            for (int sx = 0; sx < samplesPerAxis; ++sx) {
                const double px = x + (sx + 0.5) / samplesPerAxis, py = y + (sy + 0.5) / samplesPerAxis;
                light += py > offset + slope * px;
            }
        return uint8_t(std::lround(255.0 * light / (samplesPerAxis * samplesPerAxis)));
    });
}

Image transposed(const Image& image)
{
    Image result = image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            std::copy(image.at(x, y), image.at(x, y) + 4, result.at(y, x));
    return result;
}

Image mirrored(const Image& image)
{
    Image result = image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            std::copy(image.at(x, y), image.at(x, y) + 4, result.at(size - 1 - x, y));
    return result;
}

// Flicker of a sequence against the reference sequence: the sum over frames
// of the mean absolute difference, per pixel, between the sequence's change
// from the previous frame and the reference's. A creeping edge changes each
// pixel a little every frame; an aliased one holds it and then jumps.
double flicker(const std::vector<Image>& frames, const std::vector<Image>& reference)
{
    double sum = 0;
    for (size_t f = 1; f < frames.size(); ++f) {
        double change = 0;
        for (size_t i = 0; i < frames[f].rgba.size(); i += 4)
            change += std::abs((int(frames[f].rgba[i]) - int(frames[f - 1].rgba[i])) -
                               (int(reference[f].rgba[i]) - int(reference[f - 1].rgba[i])));
        sum += change / double(frames[f].width * frames[f].height);
    }
    return sum;
}

// Runs one manager of the mode over the pictures, one frame each.
std::vector<Image> sequence(PPAAMode mode, const std::vector<Image>& pictures)
{
    AAManager manager(pictures.front().width, pictures.front().height);
    manager.mode = mode;
    std::vector<Image> frames;
    for (const Image& picture : pictures)
        frames.push_back(postProcess(manager, picture));
    return frames;
}

void fillTarget(GLRenderTexture* target, float value)
{
    target->makeCurrent();
    glClearColor(value, value, value, value);
    glClear(GL_COLOR_BUFFER_BIT);
    target->release();
    glClearColor(0, 0, 0, 0);
}

}  // namespace

// --- PXAA -------------------------------------------------------------------

TEST(PXAA, TurnsAShallowStaircaseIntoAnEvenRamp)
{
    // Rising one pixel every eight columns: aliased, each column's sum of
    // grey jumps by a whole pixel at every step; anti-aliased, it grows by
    // about an eighth of a pixel from every column to the next.
    const Image rising = halfPlane(20.25, 1.0 / 8, 1);
    struct Case {
        const char* name;
        Image input;
        bool columnsRun;  // the staircase climbs along x (else along y)
    };
    const Case cases[] = {
        {"rising, horizontal runs", rising, true},
        {"falling, horizontal runs", mirrored(rising), true},
        {"rising, vertical runs", transposed(rising), false},
        {"falling, vertical runs", transposed(mirrored(rising)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image output = postProcess(PPAA_PXAA, c.input);
        std::vector<int> sums(size, 0);
        int intermediate = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                sums[c.columnsRun ? x : y] += grey(output, x, y);
                intermediate += grey(output, x, y) > 8 && grey(output, x, y) < 247;
            }
        EXPECT_GE(intermediate, 48);
        // Away from the borders, where runs are cut short.
        for (int i = 9; i < size - 9; ++i) {
            const int step = std::abs(sums[i] - sums[i - 1]);
            EXPECT_GE(step, 255 / 8 / 2) << "between lines " << i - 1 << " and " << i;
            EXPECT_LE(step, 255 / 8 * 3 / 2) << "between lines " << i - 1 << " and " << i;
        }
    }
}

TEST(PXAA, LeavesEveryPixelAwayFromAnEdgeExactlyAsItWas)
{
    struct Case {
        const char* name;
        Image input;
    };
    const Case cases[] = {
        {"flat colour", paint([](int, int) { return uint8_t(93); })},
        {"gradient below the edge threshold", paint([](int x, int y) { return uint8_t(40 + 2 * x + y); })},
        {"disc", paint([](int x, int y) { return uint8_t(std::hypot(x - 31.3, y - 30.8) < 20 ? 30 : 220); })},
        {"staircase", halfPlane(20.25, 1.0 / 8, 1)},
        {"noise", paint([](int x, int y) { return uint8_t((x * 7919 + y * 104729) % 251); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image output = postProcess(PPAA_PXAA, c.input);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (awayFromEdges(c.input, x, y)) {
                    ASSERT_TRUE(sameColours(output, c.input, x, y)) << "at " << x << ", " << y;
                }
            }
    }
}

TEST(PXAA, KeepsAThickGlyphAndItsCornersExactlySharp)
{
    // An "E" with strokes four pixels thick: every step is a real corner,
    // not a staircase, so nothing of it, inside or out, may be blended.
    const Image glyph = paint([](int x, int y) {
        const bool stem = x >= 20 && x < 24 && y >= 12 && y < 52;
        const bool arm = x >= 20 && x < 44 && ((y >= 12 && y < 16) || (y >= 30 && y < 34) || (y >= 48 && y < 52));
        return uint8_t(stem || arm ? 16 : 240);
    });
    const Image output = postProcess(PPAA_PXAA, glyph);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ASSERT_TRUE(sameColours(output, glyph, x, y)) << "at " << x << ", " << y;
}

TEST(PXAA, StoresEveryPredicateTexelEveryFrame)
{
    // Stale predicate texels are filled with a value no store produces (every
    // channel set); after one frame none may be left, and the picture must
    // be the one a fresh manager makes.
    struct Case {
        const char* name;
        Image input;
    };
    std::vector<Case> cases = {
        {"noise", paint([](int x, int y) { return uint8_t((x * 7919 + y * 104729) % 251 < 125 ? 0 : 255); })},
        {"staircase", halfPlane(20.25, 1.0 / 8, 1)},
        {"steep staircase", transposed(halfPlane(3.5, 1.0 / 40, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AAManager manager(size, size);
        manager.mode = PPAA_PXAA;
        fillTarget(manager.predicateImage, 1.0f);
        const Image output = postProcess(manager, c.input);
        const Image predicate = testing_support::readTarget(manager.predicateImage);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* w = predicate.at(x, y);
                ASSERT_LE(int(w[0] > 0) + int(w[1] > 0) + int(w[2] > 0) + int(w[3] > 0), 1)
                    << "at " << x << ", " << y;
            }
        EXPECT_EQ(output.rgba, postProcess(PPAA_PXAA, c.input).rgba);
    }
}

TEST(PXAA, CutsTheEdgeErrorOfEverySyntheticSceneAtLeastAsMuchAsFXAA)
{
    double none = 0, pxaa = 0;
    for (const testing_support::SyntheticScene& scene : testing_support::syntheticScenes()) {
        SCOPED_TRACE(scene.name);
        const double noneError = testing_support::measureError(scene.input, scene.reference).edge;
        const double fxaaError =
            testing_support::measureError(postProcess(PPAA_FXAA, scene.input), scene.reference).edge;
        const double pxaaError =
            testing_support::measureError(postProcess(PPAA_PXAA, scene.input), scene.reference).edge;
        std::printf("%-10s edge error: None %.2f, FXAA %.2f, PXAA %.2f\n", scene.name.c_str(), noneError,
                    fxaaError, pxaaError);
        EXPECT_LE(pxaaError, fxaaError);
        none += noneError;
        pxaa += pxaaError;
    }
    EXPECT_LE(pxaa, 0.6 * none);
}

// --- TPXAA ------------------------------------------------------------------

TEST(TPXAA, FlickersLessThanPXAAOnASlowlyCreepingEdge)
{
    // Edges of several slopes move up a twentieth of a pixel per frame; the
    // reference takes 256 samples per pixel, so that it creeps smoothly too.
    for (double slope : {0.11, 0.3, 0.58}) {
        SCOPED_TRACE("slope " + std::to_string(slope));
        std::vector<Image> aliased, reference;
        for (int frame = 0; frame < 40; ++frame) {
            aliased.push_back(halfPlane(10.0 + 0.05 * frame, slope, 1));
            reference.push_back(halfPlane(10.0 + 0.05 * frame, slope, 16));
        }
        const double noneFlicker = flicker(aliased, reference);
        const double pxaaFlicker = flicker(sequence(PPAA_PXAA, aliased), reference);
        const double tpxaaFlicker = flicker(sequence(PPAA_TPXAA, aliased), reference);
        std::printf("slope %.2f, flicker against the reference: None %.2f, PXAA %.2f, TPXAA %.2f\n", slope,
                    noneFlicker, pxaaFlicker, tpxaaFlicker);
        EXPECT_LT(pxaaFlicker, noneFlicker);
        EXPECT_LT(tpxaaFlicker, pxaaFlicker);
    }
}

TEST(TPXAA, LeavesNoGhostOfAnEdgeThatMovedOrASceneThatChanged)
{
    // After frames of one picture, the first frame of another keeps no blend
    // of the old edges: where the new picture has no edge, its pixels are
    // untouched; where its edges are far from the old ones, the frame is
    // exactly what PXAA makes of it.
    const Image before = halfPlane(20.25, 1.0 / 8, 1);
    struct Case {
        const char* name;
        Image after;
        bool farFromBefore;
    };
    const Case cases[] = {
        {"edge moved far", halfPlane(40.25, 1.0 / 8, 1), true},
        {"flat scene", paint([](int, int) { return uint8_t(128); }), true},
        {"edge moved one pixel", halfPlane(21.25, 1.0 / 8, 1), false},
        {"other scene", transposed(mirrored(before)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image output = sequence(PPAA_TPXAA, {before, before, before, before, c.after}).back();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (awayFromEdges(c.after, x, y)) {
                    ASSERT_TRUE(sameColours(output, c.after, x, y)) << "at " << x << ", " << y;
                }
            }
        if (c.farFromBefore) {
            EXPECT_EQ(output.rgba, postProcess(PPAA_PXAA, c.after).rgba);
        }
    }
}

TEST(TPXAA, OnAStaticSceneMatchesPXAAFromTheFirstFrame)
{
    for (const testing_support::SyntheticScene& scene : testing_support::syntheticScenes()) {
        SCOPED_TRACE(scene.name);
        const Image pxaa = postProcess(PPAA_PXAA, scene.input);
        const std::vector<Image> frames = sequence(PPAA_TPXAA, std::vector<Image>(4, scene.input));
        for (size_t f = 0; f < frames.size(); ++f)
            EXPECT_EQ(frames[f].rgba, pxaa.rgba) << "frame " << f;
    }
}

