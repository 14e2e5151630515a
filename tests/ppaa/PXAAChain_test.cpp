// PXAA and TPXAA on small pictures drawn on the CPU, run through a real
// AAManager: what the predicate holds, how the apply and extend passes read
// it, and what the chains do to staircases, thin lines, strokes and motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The text picture rasterises glyphs of the program's font with its own
// private copy of stb_truetype.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop
#undef STB_TRUETYPE_IMPLEMENTATION

#include "ppaa/AAManager.h"
#include "ppaa/PostProcessPass.h"
#include "support/GLTestContext.h"
#include "support/SyntheticScenes.h"

using testing_support::Image;
using testing_support::postProcess;

namespace {

const int size = 64;

Image paint(const std::function<uint8_t(int x, int y)>& grey, int width = size, int height = size)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width) * size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y)[0] = image.at(x, y)[1] = image.at(x, y)[2] = grey(x, y);
    return image;
}

// Every channel 0: a predicate with no edge anywhere.
Image blank(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width) * size_t(height) * 4, 0);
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
        const int nx = std::clamp(x + dx[i], 0, image.width - 1), ny = std::clamp(y + dy[i], 0, image.height - 1);
        if (!std::equal(image.at(x, y), image.at(x, y) + 3, image.at(nx, ny)))
            return false;
    }
    return true;
}

// Light where covered, dark elsewhere, at samplesPerAxis^2 ordered samples
// per pixel (1: the aliased picture).
Image sampled(const std::function<bool(double x, double y)>& covered, int samplesPerAxis)
{
    return paint([=](int x, int y) {
        int light = 0;
        for (int sy = 0; sy < samplesPerAxis; ++sy)
            for (int sx = 0; sx < samplesPerAxis; ++sx)
                light += covered(x + (sx + 0.5) / samplesPerAxis, y + (sy + 0.5) / samplesPerAxis);
        return uint8_t(std::lround(255.0 * light / (samplesPerAxis * samplesPerAxis)));
    });
}

// A dark half-plane below the line y = offset + slope * x, light above.
Image halfPlane(double offset, double slope, int samplesPerAxis)
{
    return sampled([=](double x, double y) { return y > offset + slope * x; }, samplesPerAxis);
}

// Light lines `width` pixels tall (measured vertically) around y = offset +
// slope * x and every `spacing` pixels above it, on dark.
Image thinLines(double offset, double slope, double width, double spacing, int samplesPerAxis)
{
    return sampled(
        [=](double x, double y) {
            const double d = std::fmod(y - offset - slope * x + 100 * spacing, spacing);
            return d < width / 2 || d > spacing - width / 2;
        },
        samplesPerAxis);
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

// Mean absolute difference over all frames and pixels.
double meanError(const std::vector<Image>& frames, const std::vector<Image>& reference)
{
    double sum = 0;
    for (size_t f = 0; f < frames.size(); ++f)
        for (size_t i = 0; i < frames[f].rgba.size(); i += 4)
            sum += std::abs(int(frames[f].rgba[i]) - int(reference[f].rgba[i]));
    return sum / double(frames.size() * frames[0].rgba.size() / 4);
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

void upload(GLRenderTexture* target, const Image& texels)
{
    target->bindTexture(0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texels.width, texels.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.rgba.data());
}

// The predicate encoding: per boundary side, level 0 no edge, 1 to 128 a
// short pattern's weight (level - 1) / 254, 129 to 255 a long run's weight
// (level - 129) / 252.
int shortLevel(double weight) { return 1 + int(std::lround(weight * 254)); }
int longLevel(double weight) { return 129 + int(std::lround(weight * 252)); }
double weightOf(int level) { return level <= 128 ? std::max(level - 1, 0) / 254.0 : (level - 129) / 252.0; }

// Channels of a predicate texel: the pixel towards the pixel below, the
// pixel below towards it, the pixel towards its left neighbour, the left
// neighbour towards it.
enum Channel { towardsBelow, belowTowards, towardsLeft, leftTowards };

Image predicateOf(const Image& input)
{
    AAManager manager(input.width, input.height);
    manager.mode = PPAA_PXAA;
    postProcess(manager, input);
    return testing_support::readTarget(manager.pxaa.targets.predicateImage);
}

Image framePredicate(AAManager& manager) { return testing_support::readTarget(manager.pxaa.targets.predicateImage); }

}  // namespace

// --- PXAA: the predicate ------------------------------------------------------

TEST(PXAA, ThePredicateHoldsEachEdgeBoundarysWeightsAtTheBoundarysOwner)
{
    struct Case {
        const char* name;
        Image input;
        std::function<void(const Image& predicate)> check;
    };
    const Case cases[] = {
        {"flat picture: no edge anywhere", paint([](int, int) { return uint8_t(93); }),
         [](const Image& predicate) {
             for (uint8_t level : predicate.rgba)
                 ASSERT_EQ(level, 0);
         }},
        {"straight edge from border to border: an edge, nothing to blend",
         paint([](int x, int) { return uint8_t(x < 20 ? 30 : 220); }),
         [](const Image& predicate) {
             for (int y = 0; y < size; ++y)
                 for (int x = 0; x < size; ++x)
                     for (int c = 0; c < 4; ++c)
                         ASSERT_EQ(predicate.at(x, y)[c], x == 20 && c >= towardsLeft ? longLevel(0) : 0)
                             << "at " << x << ", " << y << " channel " << c;
         }},
        {"staircase of eight-pixel steps: the line through the risers' midpoints",
         // Dark below row 20 + k over columns 8k to 8k + 7.
         paint([](int x, int y) { return uint8_t(y < 20 + x / 8 ? 30 : 220); }),
         [](const Image& predicate) {
             for (int k = 1; k < 6; ++k) {
                 const int row = 20 + k, first = 8 * k, last = 8 * k + 7;
                 SCOPED_TRACE("step " + std::to_string(k));
                 // Area below the line over the first pixel above the
                 // boundary, and above it over the last one: 7/16.
                 EXPECT_EQ(predicate.at(first, row)[belowTowards], longLevel(7.0 / 16));
                 EXPECT_EQ(predicate.at(first, row)[towardsBelow], longLevel(0));
                 EXPECT_EQ(predicate.at(last, row)[towardsBelow], longLevel(7.0 / 16));
                 EXPECT_EQ(predicate.at(last, row)[belowTowards], longLevel(0));
                 EXPECT_EQ(predicate.at(first + 3, row)[belowTowards], longLevel(1.0 / 16));
                 // The risers are not staircases of their own.
                 EXPECT_EQ(weightOf(predicate.at(first, row - 1)[towardsLeft]), 0.0);
                 EXPECT_EQ(weightOf(predicate.at(first, row - 1)[leftTowards]), 0.0);
             }
         }},
        {"line one pixel wide: each pixel of it blends with the neighbours on both sides",
         // Light row 20 + k over columns 8k to 8k + 7, on dark.
         paint([](int x, int y) { return uint8_t(y == 20 + x / 8 ? 220 : 30); }),
         [](const Image& predicate) {
             for (int k = 1; k < 6; ++k) {
                 const int row = 20 + k, first = 8 * k, last = 8 * k + 7;
                 SCOPED_TRACE("dash " + std::to_string(k));
                 // Its first pixel takes 7/16 from above and lends as much
                 // below; its last pixel the other way round.
                 EXPECT_EQ(predicate.at(first, row + 1)[belowTowards], longLevel(7.0 / 16));
                 EXPECT_EQ(predicate.at(first, row)[belowTowards], longLevel(7.0 / 16));
                 EXPECT_EQ(predicate.at(last, row)[towardsBelow], longLevel(7.0 / 16));
                 EXPECT_EQ(predicate.at(last, row + 1)[towardsBelow], longLevel(7.0 / 16));
             }
         }},
        {"stripes one pixel tall: every row boundary softened by a tenth",
         paint([](int, int y) { return uint8_t(y % 2 ? 200 : 40); }),
         [](const Image& predicate) {
             for (int y = 2; y < size - 2; ++y)
                 for (int x = 0; x < size; ++x) {
                     ASSERT_EQ(predicate.at(x, y)[towardsBelow], shortLevel(0.1)) << "at " << x << ", " << y;
                     ASSERT_EQ(predicate.at(x, y)[belowTowards], shortLevel(0.1)) << "at " << x << ", " << y;
                 }
         }},
        {"stem one pixel wide, ten tall: its sides take a tenth of it, it 0.04 of them",
         // Light column 20 over rows 10 to 19, on dark; row 15 is the middle,
         // where the ramps from the stem's ends have faded below that.
         paint([](int x, int y) { return uint8_t(x == 20 && y >= 10 && y < 20 ? 220 : 30); }),
         [](const Image& predicate) {
             EXPECT_EQ(predicate.at(20, 15)[towardsLeft], longLevel(0.04));
             EXPECT_EQ(predicate.at(20, 15)[leftTowards], longLevel(0.1));
             EXPECT_EQ(predicate.at(21, 15)[towardsLeft], longLevel(0.1));
             EXPECT_EQ(predicate.at(21, 15)[leftTowards], longLevel(0.04));
         }},
        {"45-degree staircase from border to border: every step at the half-pixel offset",
         // Dark where y <= x: the light pixel (x, x + 1) owns the step's row
         // boundary, the dark pixel (x + 1, x + 1) its column boundary.
         paint([](int x, int y) { return uint8_t(y <= x ? 30 : 220); }, 32, 32),
         [](const Image& predicate) {
             for (int x = 4; x < 28; ++x) {
                 SCOPED_TRACE("step " + std::to_string(x));
                 EXPECT_EQ(predicate.at(x, x + 1)[towardsBelow], longLevel(1.0 / 16));
                 EXPECT_EQ(predicate.at(x, x + 1)[belowTowards], longLevel(1.0 / 16));
                 EXPECT_EQ(predicate.at(x + 1, x + 1)[towardsLeft], longLevel(1.0 / 16));
                 EXPECT_EQ(predicate.at(x + 1, x + 1)[leftTowards], longLevel(1.0 / 16));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(predicateOf(c.input));
    }
}

TEST(PXAA, StoresEveryPredicateTexelEveryFrame)
{
    // Stale texels hold the largest level on every channel; after one frame
    // the predicate and the picture must be a fresh manager's.
    struct Case {
        const char* name;
        Image input;
    };
    const Case cases[] = {
        {"noise", paint([](int x, int y) { return uint8_t((x * 7919 + y * 104729) % 251 < 125 ? 0 : 255); })},
        {"staircase", halfPlane(20.25, 1.0 / 8, 1)},
        {"steep staircase", transposed(halfPlane(3.5, 1.0 / 40, 1))},
        {"flat", paint([](int, int) { return uint8_t(17); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AAManager manager(size, size);
        manager.mode = PPAA_PXAA;
        fillTarget(manager.pxaa.targets.predicateImage, 1.0f);
        const Image output = postProcess(manager, c.input);
        EXPECT_EQ(framePredicate(manager).rgba, predicateOf(c.input).rgba);
        EXPECT_EQ(output.rgba, postProcess(PPAA_PXAA, c.input).rgba);
    }
}

// --- PXAA: the apply pass -----------------------------------------------------

TEST(PXAA, TheApplyPassBlendsEachPixelWithTheNeighboursItsBoundariesName)
{
    // A 4 x 4 picture of distinct colours and a predicate set by hand; each
    // case names the weights towards the bottom, top, left and right
    // neighbour of pixel (1, 1) and where they are stored.
    const Image picture = paint([](int x, int y) { return uint8_t(20 + 40 * x + 9 * y); }, 4, 4);
    struct Case {
        const char* name;
        std::function<void(Image& predicate)> set;
        double bottom, top, left, right;
    };
    const Case cases[] = {
        {"no edge: copied", [](Image&) {}, 0, 0, 0, 0},
        {"edge with weight zero: copied", [](Image& p) { p.at(1, 1)[towardsBelow] = uint8_t(longLevel(0)); }, 0, 0, 0,
         0},
        {"towards the bottom, from its own texel",
         [](Image& p) { p.at(1, 1)[towardsBelow] = uint8_t(longLevel(0.3)); }, weightOf(longLevel(0.3)), 0, 0, 0},
        {"towards the top, from the texel above",
         [](Image& p) { p.at(1, 2)[belowTowards] = uint8_t(shortLevel(0.25)); }, 0, weightOf(shortLevel(0.25)), 0, 0},
        {"towards the left, from its own texel", [](Image& p) { p.at(1, 1)[towardsLeft] = uint8_t(longLevel(0.1)); },
         0, 0, weightOf(longLevel(0.1)), 0},
        {"towards the right, from the texel to the right",
         [](Image& p) { p.at(2, 1)[leftTowards] = uint8_t(shortLevel(0.2)); }, 0, 0, 0, weightOf(shortLevel(0.2))},
        {"an isolated dot, all four at 1/2: held to 1/2 in all",
         [](Image& p) {
             p.at(1, 1)[towardsBelow] = p.at(1, 1)[towardsLeft] = uint8_t(longLevel(0.5));
             p.at(1, 2)[belowTowards] = p.at(2, 1)[leftTowards] = uint8_t(longLevel(0.5));
         },
         0.125, 0.125, 0.125, 0.125},
        {"one pixel thin, bottom and top at 0.3: held to 0.35 together",
         [](Image& p) {
             p.at(1, 1)[towardsBelow] = uint8_t(longLevel(0.3));
             p.at(1, 2)[belowTowards] = uint8_t(longLevel(0.3));
         },
         0.175, 0.175, 0, 0},
        {"one pixel thin, two short patterns (a dash) at 0.3: held to 1/2 together",
         [](Image& p) {
             p.at(1, 1)[towardsBelow] = uint8_t(shortLevel(0.3));
             p.at(1, 2)[belowTowards] = uint8_t(shortLevel(0.3));
         },
         0.25, 0.25, 0, 0},
        {"one pixel thin, left 0.45 and right 0.15: held to the larger, 0.45",
         [](Image& p) {
             p.at(1, 1)[towardsLeft] = uint8_t(longLevel(0.45));
             p.at(2, 1)[leftTowards] = uint8_t(longLevel(0.15));
         },
         0, 0, 0.45 * 0.75, 0.45 * 0.25},
        {"a corner, bottom and left at 0.3: held to 0.4 in all",
         [](Image& p) {
             p.at(1, 1)[towardsBelow] = p.at(1, 1)[towardsLeft] = uint8_t(longLevel(0.3));
         },
         0.2, 0, 0.2, 0},
        {"a corner, bottom 0.45 and left 0.05: the largest weight kept",
         [](Image& p) {
             p.at(1, 1)[towardsBelow] = uint8_t(longLevel(0.45));
             p.at(1, 1)[towardsLeft] = uint8_t(shortLevel(0.05));
         },
         0.45 * 0.9, 0, 0.45 * 0.1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AAManager manager(4, 4);
        Image predicate = blank(4, 4);
        c.set(predicate);
        upload(manager.pxaa.targets.predicateImage, predicate);
        std::unique_ptr<GLRenderTexture> image(testing_support::newTargetFromImage(picture));
        std::unique_ptr<GLRenderTexture> target(testing_support::newTargetFromImage(picture));
        testing_support::setPostProcessState(4, 4);
        runPass(manager.pxaa.programs.applyPredicateProgram, target.get(),
                {manager.pxaa.targets.predicateImage, image.get()});
        const Image output = testing_support::readTarget(target.get());

        const double expected = (1 - c.bottom - c.top - c.left - c.right) * grey(picture, 1, 1) +
                                c.bottom * grey(picture, 1, 0) + c.top * grey(picture, 1, 2) +
                                c.left * grey(picture, 0, 1) + c.right * grey(picture, 2, 1);
        EXPECT_NEAR(grey(output, 1, 1), expected, 0.51);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (x != 1 || y != 1) {
                    EXPECT_TRUE(sameColours(output, picture, x, y)) << "at " << x << ", " << y;
                }
    }
}

// --- PXAA: pictures -------------------------------------------------------------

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
        {"thin lines", thinLines(10.3, 0.11, 0.6, 9, 1)},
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

TEST(PXAA, SoftensAxisAlignedTextStrokesMostTowardsTheirEnds)
{
    // Letters of text size: strokes one and two pixels wide, eight or more
    // long, that end in other strokes or in a real corner. A stroke's sides
    // get half the ramps of a line's, and a one-pixel stem lends its sides a
    // tenth of its ink all along, as a stem a little wider than a pixel at a
    // fractional position would: the blend falls from the stroke's ends to
    // that tenth at its middle, and the stroke keeps most of its ink. (A
    // thick glyph's sides and corners stay sharp: see the test above.)
    struct Case {
        const char* name;
        std::function<bool(int x, int y)> ink;
        int middleRow;  // a row through the middle of the vertical strokes (-1: none, the H's
                        // crossbar splits its inner sides into short runs)
    };
    const Case cases[] = {
        {"I, one pixel wide", [](int x, int y) { return x == 30 && y >= 20 && y < 32; }, 26},
        {"I, two pixels wide", [](int x, int y) { return (x == 30 || x == 31) && y >= 20 && y < 32; }, 26},
        {"H, one pixel wide",
         [](int x, int y) { return ((x == 20 || x == 28) && y >= 20 && y < 32) || (y == 26 && x > 20 && x < 28); },
         -1},
        {"O as a box, one pixel wide",
         [](int x, int y) {
             const bool inside = x >= 20 && x <= 28 && y >= 20 && y <= 31;
             return inside && (x == 20 || x == 28 || y == 20 || y == 31);
         },
         25},
    };
    const int ink = 250, paper = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image text = paint([&](int x, int y) { return uint8_t(c.ink(x, y) ? ink : paper); });
        const Image output = postProcess(PPAA_PXAA, text);
        int changed = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int moved = std::abs(grey(output, x, y) - grey(text, x, y));
                changed += moved > 0;
                ASSERT_LE(moved, (ink - paper) * 2 / 5) << "at " << x << ", " << y;
            }
        EXPECT_GT(changed, 0);
        for (int x = 0; x < size && c.middleRow >= 0; ++x)
            ASSERT_LE(std::abs(grey(output, x, c.middleRow) - grey(text, x, c.middleRow)), (ink - paper) / 8)
                << "at " << x << ", " << c.middleRow;
    }
}

TEST(PXAA, HasTheLowestMeanEdgeErrorOnTheSyntheticScenesAndCutsEveryOne)
{
    const std::vector<testing_support::SyntheticScene> scenes = testing_support::syntheticScenes();
    double mean[PPAA_TPXAA] = {};
    for (const testing_support::SyntheticScene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        double error[PPAA_TPXAA];
        for (PPAAMode mode = PPAA_NONE; mode < PPAA_TPXAA; ++mode) {
            error[mode] = testing_support::measureError(postProcess(mode, scene.input), scene.reference).edge;
            mean[mode] += error[mode] / double(scenes.size());
        }
        std::printf("%-12s edge error: None %.2f, FXAA %.2f, SMAA %.2f, PXAA %.2f\n", scene.name.c_str(),
                    error[PPAA_NONE], error[PPAA_FXAA], error[PPAA_SMAA], error[PPAA_PXAA]);
        EXPECT_LT(error[PPAA_PXAA], error[PPAA_NONE]);
        // Lines a pixel wide or thinner, and their dashes, are rebuilt
        // better than SMAA does them; the wire mesh is not (docs/pxaa.md).
        if (scene.kind == testing_support::thinFeatures && scene.name != "wire mesh") {
            EXPECT_LT(error[PPAA_PXAA], error[PPAA_SMAA]);
        }
    }
    EXPECT_LT(mean[PPAA_PXAA], mean[PPAA_FXAA]);
    EXPECT_LT(mean[PPAA_PXAA], mean[PPAA_SMAA]);
}

namespace {

// User-interface text in the program's font (Roboto Condensed) at 9 to 14
// pixels, dark on light and light on dark, drawn at 8 x 8 samples per pixel:
// a glyph is where its rasterised coverage at 8x is at least one half. The
// input takes one sample per pixel, the reference the mean of all 64.
testing_support::SyntheticScene smallText()
{
    const int width = 160, height = 128, scale = 8;
    const std::string font = testing_support::readWholeFile("font.ttf");
    stbtt_fontinfo info;
    EXPECT_TRUE(stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(font.data()), 0));
    std::vector<uint8_t> covered(size_t(width * scale) * size_t(height * scale), 0);
    const char* lines[] = {"Settings: quality 4x", "Apply  Cancel  Help", "jumps over the lazy",
                           "Window / View / Edit", "Anti-aliasing mode", "0123456789 kgwy"};
    const int sizes[] = {9, 10, 11, 12, 13, 14};
    double baseline = 12.4;
    for (int line = 0; line < 6; ++line) {
        const float fontScale = stbtt_ScaleForPixelHeight(&info, float(sizes[line] * scale));
        double pen = (1.3 + 0.37 * line) * scale;
        for (const char* c = lines[line]; *c; ++c) {
            int advance = 0, bearing = 0, w = 0, h = 0, xoff = 0, yoff = 0;
            stbtt_GetCodepointHMetrics(&info, *c, &advance, &bearing);
            const float shift = float(pen - std::floor(pen));
            unsigned char* glyph =
                stbtt_GetCodepointBitmapSubpixel(&info, fontScale, fontScale, shift, 0, *c, &w, &h, &xoff, &yoff);
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    const int x = int(std::floor(pen)) + xoff + gx, y = int(baseline * scale) + yoff + gy;
                    if (glyph[gy * w + gx] >= 128 && x >= 0 && y >= 0 && x < width * scale && y < height * scale)
                        covered[size_t(y) * size_t(width * scale) + size_t(x)] = 1;
                }
            stbtt_FreeBitmap(glyph, nullptr);
            pen += advance * fontScale;
        }
        baseline += sizes[line] * 1.45 + 0.3;
    }
    testing_support::SyntheticScene scene;
    scene.name = "small text";
    scene.kind = testing_support::thinFeatures;
    const auto colour = [&](int x, bool ink) {
        const bool lightOnDark = x >= width / 2;
        return (ink != lightOnDark) ? 30.0 : 235.0;
    };
    scene.input = paint(
        [&](int x, int y) {
            const size_t sample = size_t(y * scale + scale / 2) * size_t(width * scale) + size_t(x * scale + scale / 2);
            return uint8_t(colour(x, covered[sample]));
        },
        width, height);
    scene.reference = paint(
        [&](int x, int y) {
            double sum = 0;
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx)
                    sum += colour(x, covered[size_t(y * scale + sy) * size_t(width * scale) + size_t(x * scale + sx)]);
            return uint8_t(std::lround(sum / (scale * scale)));
        },
        width, height);
    return scene;
}

}  // namespace

TEST(PXAA, HasLessEdgeErrorThanSMAAOnSmallTextAndKeepsItsFlatPixels)
{
    const testing_support::SyntheticScene text = smallText();
    double error[PPAA_TPXAA];
    for (PPAAMode mode = PPAA_NONE; mode < PPAA_TPXAA; ++mode)
        error[mode] = testing_support::measureError(postProcess(mode, text.input), text.reference).edge;
    std::printf("small text edge error: None %.2f, FXAA %.2f, SMAA %.2f, PXAA %.2f\n", error[PPAA_NONE],
                error[PPAA_FXAA], error[PPAA_SMAA], error[PPAA_PXAA]);
    EXPECT_LT(error[PPAA_PXAA], error[PPAA_SMAA]);
    EXPECT_LT(error[PPAA_PXAA], error[PPAA_FXAA]);
    EXPECT_LT(error[PPAA_PXAA], 0.9 * error[PPAA_NONE]);

    const Image output = postProcess(PPAA_PXAA, text.input);
    for (int y = 0; y < text.input.height; ++y)
        for (int x = 0; x < text.input.width; ++x) {
            if (awayFromEdges(text.input, x, y)) {
                ASSERT_TRUE(sameColours(output, text.input, x, y)) << "at " << x << ", " << y;
            }
        }
}

// --- TPXAA ------------------------------------------------------------------

TEST(TPXAA, TheExtendPassSteadiesOnlyTheWeightsOfShortPatterns)
{
    // One texel per case: this frame's level, the history's, and what the
    // extend pass must make of them (difference d in weight units moves the
    // level towards the history by 1/2 * (1 - d / 0.4)).
    const auto steadied = [](int now, int before) {
        const double difference = std::abs(now - before) / 254.0;
        const double share = 0.5 * std::max(0.0, 1 - difference / 0.4);
        return int(std::floor(now + share * (before - now) + 0.5));
    };
    struct Case {
        const char* name;
        int now, before, expected;
    };
    const Case cases[] = {
        {"no edge now, history of one", 0, shortLevel(0.3), 0},
        {"no edge now, history of a long run", 0, longLevel(0.3), 0},
        {"short pattern, no history", shortLevel(0.2), 0, shortLevel(0.2)},
        {"short pattern, the same before", shortLevel(0.2), shortLevel(0.2), shortLevel(0.2)},
        {"short pattern, a little less before", shortLevel(0.2), shortLevel(0.1),
         steadied(shortLevel(0.2), shortLevel(0.1))},
        {"short pattern, much more before", shortLevel(0.05), shortLevel(0.45), shortLevel(0.05)},
        {"short pattern, a long run before", shortLevel(0.2), longLevel(0.2), shortLevel(0.2)},
        {"long run, a short pattern before", longLevel(0.2), shortLevel(0.2), longLevel(0.2)},
        {"long run, a little more before", longLevel(0.2), longLevel(0.25), longLevel(0.2)},
    };
    const int count = int(std::size(cases));
    Image current = blank(count, 1);
    Image history = current;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) {
            current.at(i, 0)[c] = uint8_t(cases[i].now);
            history.at(i, 0)[c] = uint8_t(cases[i].before);
        }
    AAManager manager(count, 1);
    upload(manager.pxaa.targets.predicateImage, current);
    upload(manager.tpxaa.targets.predicateHistory[1], history);
    testing_support::setPostProcessState(count, 1);
    runPass(manager.tpxaa.programs.extendPredicateProgram, manager.tpxaa.targets.predicateHistory[0],
            {manager.pxaa.targets.predicateImage, manager.tpxaa.targets.predicateHistory[1]});
    const Image extended = testing_support::readTarget(manager.tpxaa.targets.predicateHistory[0]);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(extended.at(i, 0)[c], cases[i].expected) << "channel " << c;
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

TEST(TPXAA, LeavesNoTrailBehindAnEdgeThatMovedOrASceneThatChanged)
{
    // After frames of one picture, the first frame of another keeps no blend
    // of the old edges: where the new picture has no edge, its pixels are
    // untouched; where its edges are far from the old ones, the frame is
    // exactly what PXAA makes of it.
    struct Case {
        const char* name;
        Image before, after;
        bool farFromBefore;
    };
    const Image staircase = halfPlane(20.25, 1.0 / 8, 1);
    const Image lines = thinLines(10.3, 0.11, 0.6, 9, 1);
    const Case cases[] = {
        {"edge moved far", staircase, halfPlane(40.25, 1.0 / 8, 1), true},
        {"edge gone: flat scene", staircase, paint([](int, int) { return uint8_t(128); }), true},
        {"edge moved one pixel", staircase, halfPlane(21.25, 1.0 / 8, 1), false},
        {"thin lines moved half their spacing", lines, thinLines(14.8, 0.11, 0.6, 9, 1), false},
        {"thin lines gone: flat scene", lines, paint([](int, int) { return uint8_t(0); }), true},
        {"other scene", staircase, transposed(mirrored(staircase)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image output = sequence(PPAA_TPXAA, {c.before, c.before, c.before, c.before, c.after}).back();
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

TEST(TPXAA, SteadiesShortPatternsThatCrawlAndFollowsLongRunsAsPXAADoes)
{
    // Patterns creeping up a twentieth of a pixel per frame; the reference
    // takes 256 samples per pixel, so that it creeps smoothly. Lines
    // narrower than a pixel at a steep slope alias into dots, stripes close
    // to the pixel pitch into runs of one or two pixels: short patterns,
    // whose weights jump from frame to frame and which TPXAA steadies.
    // Straight edges and shallow lines are long runs, which TPXAA takes as
    // PXAA does.
    struct Case {
        const char* name;
        std::function<Image(double offset, int samples)> picture;
        bool steadied;
    };
    const Case cases[] = {
        {"lines 0.3 pixels wide, slope 1.3", [](double o, int s) { return thinLines(o, 1.3, 0.3, 6, s); }, true},
        {"stripes 2.3 pixels apart, slope 0.2", [](double o, int s) { return thinLines(o, 0.2, 1.1, 2.3, s); }, true},
        {"lines 0.6 pixels wide, slope 0.11", [](double o, int s) { return thinLines(o, 0.11, 0.6, 9, s); }, false},
        {"lines 0.4 pixels wide, slope 0.3", [](double o, int s) { return thinLines(o, 0.3, 0.4, 7, s); }, false},
        {"edge, slope 0.11", [](double o, int s) { return halfPlane(o, 0.11, s); }, false},
        {"edge, slope 0.3", [](double o, int s) { return halfPlane(o, 0.3, s); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Image> aliased, reference;
        for (int frame = 0; frame < 40; ++frame) {
            aliased.push_back(c.picture(10.0 + 0.05 * frame, 1));
            reference.push_back(c.picture(10.0 + 0.05 * frame, 16));
        }
        const std::vector<Image> pxaa = sequence(PPAA_PXAA, aliased), tpxaa = sequence(PPAA_TPXAA, aliased);
        const double noneFlicker = flicker(aliased, reference);
        const double pxaaFlicker = flicker(pxaa, reference), tpxaaFlicker = flicker(tpxaa, reference);
        const double pxaaError = meanError(pxaa, reference), tpxaaError = meanError(tpxaa, reference);
        std::printf("%s: flicker None %.2f, PXAA %.2f, TPXAA %.2f; error PXAA %.3f, TPXAA %.3f\n", c.name,
                    noneFlicker, pxaaFlicker, tpxaaFlicker, pxaaError, tpxaaError);
        EXPECT_LT(pxaaFlicker, noneFlicker);
        if (c.steadied) {
            EXPECT_LT(tpxaaFlicker, 0.95 * pxaaFlicker);
        } else {
            EXPECT_LE(tpxaaFlicker, 1.01 * pxaaFlicker);
        }
        EXPECT_LE(tpxaaError, 1.01 * pxaaError);
    }
}

TEST(TPXAA, WritesTheHistoryEntriesInTurnAndAppliesTheOneJustWritten)
{
    const Image first = thinLines(10.3, 0.11, 0.6, 9, 1);
    const Image second = thinLines(10.35, 0.11, 0.6, 9, 1);
    const Image zero = blank(size, size);
    AAManager manager(size, size);
    manager.mode = PPAA_TPXAA;

    // A cleared history is no history: the first frame's entry is its predicate.
    postProcess(manager, first);
    const Image firstPredicate = framePredicate(manager);
    EXPECT_EQ(testing_support::readTarget(manager.tpxaa.targets.predicateHistory[0]).rgba, firstPredicate.rgba);
    EXPECT_EQ(testing_support::readTarget(manager.tpxaa.targets.predicateHistory[1]).rgba, zero.rgba);

    postProcess(manager, first);
    EXPECT_EQ(testing_support::readTarget(manager.tpxaa.targets.predicateHistory[1]).rgba, firstPredicate.rgba);
    EXPECT_EQ(testing_support::readTarget(manager.tpxaa.targets.predicateHistory[0]).rgba, firstPredicate.rgba);

    // The third frame writes entry 0 from this frame's predicate and entry 1,
    // and is drawn from it: PXAA's apply pass on that entry gives the same picture.
    const Image output = postProcess(manager, second);
    const Image written = testing_support::readTarget(manager.tpxaa.targets.predicateHistory[0]);
    EXPECT_EQ(testing_support::readTarget(manager.tpxaa.targets.predicateHistory[1]).rgba, firstPredicate.rgba);
    EXPECT_NE(written.rgba, framePredicate(manager).rgba) << "the history took no part";

    AAManager pxaa(size, size);
    pxaa.mode = PPAA_PXAA;
    const Image pxaaOutput = postProcess(pxaa, second);
    EXPECT_NE(pxaaOutput.rgba, output.rgba);
    upload(pxaa.pxaa.targets.predicateImage, written);
    std::unique_ptr<GLRenderTexture> target(testing_support::newTargetFromImage(second));
    testing_support::setPostProcessState(size, size);
    runPass(pxaa.pxaa.programs.applyPredicateProgram, target.get(),
            {pxaa.pxaa.targets.predicateImage, pxaa.lumaTarget});
    EXPECT_EQ(testing_support::readTarget(target.get()).rgba, output.rgba);
}
