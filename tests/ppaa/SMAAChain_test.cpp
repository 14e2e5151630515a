// SMAA mode on small synthetic pictures through a real AAManager: the edge
// texture, the blending weights and the output of each frame are read back
// and checked against what the pictures' geometry says they must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "ppaa/AAManager.h"
#include "support/GLTestContext.h"

using testing_support::Image;

namespace {

const int size = 64;

struct Colour {
    uint8_t r, g, b;
};

Image paint(const std::function<Colour(int x, int y)>& colour)
{
    Image image;
    image.width = size;
    image.height = size;
    image.rgba.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour c = colour(x, y);
            uint8_t* p = image.at(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    return image;
}

Image paintGrey(const std::function<bool(int x, int y)>& dark)
{
    return paint([&](int x, int y) { return dark(x, y) ? Colour{0, 0, 0} : Colour{255, 255, 255}; });
}

// Mirrored across the diagonal from the top-left corner of the screen, so
// that left and up trade places: (x, y) goes to (size-1-y, size-1-x), row 0
// being the bottom.
Image transposedOnScreen(const Image& image)
{
    Image result = image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c)
                result.at(size - 1 - y, size - 1 - x)[c] = image.at(x, y)[c];
    return result;
}

struct Frame {
    Image edges;
    Image weights;
    Image output;
};

Frame readFrame(AAManager& manager, GLRenderTexture* target)
{
    return Frame{testing_support::readTarget(manager.smaa.targets.smaaEdgesTarget),
                 testing_support::readTarget(manager.smaa.targets.smaaBlendTarget),
                 testing_support::readTarget(target)};
}

void applyOnce(AAManager& manager, const Image& input, GLRenderTexture* target)
{
    std::unique_ptr<GLRenderTexture> source(testing_support::newTargetFromImage(input));
    testing_support::setPostProcessState(size, size);
    manager.apply(source.get(), target);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

std::unique_ptr<GLRenderTexture> newOutputTarget()
{
    return std::unique_ptr<GLRenderTexture>(
        new GLRenderTexture(size, size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false));
}

Frame runSMAA(const Image& input)
{
    AAManager manager(size, size);
    manager.mode = PPAA_SMAA;
    std::unique_ptr<GLRenderTexture> target = newOutputTarget();
    applyOnce(manager, input, target.get());
    return readFrame(manager, target.get());
}

bool differs(const Image& image, int x0, int y0, int x1, int y1)
{
    return !std::equal(image.at(x0, y0), image.at(x0, y0) + 3, image.at(x1, y1));
}

// Channel c of a weight texel as a fraction.
double weight(const Image& weights, int x, int y, int c) { return weights.at(x, y)[c] / 255.0; }

int countNonZero(const Image& image, int channels)
{
    int count = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < channels; ++c)
                count += image.at(x, y)[c] != 0;
    return count;
}

// Dark below a line rising one pixel every eight columns: run k covers
// columns 8k .. 8k+7, dark up to row 19+k.
bool shallowStaircase(int x, int y) { return y < 20 + x / 8; }
// The same turned a quarter: dark left of a line moving one pixel right
// every eight rows.
bool steepStaircase(int x, int y) { return x < 20 + y / 8; }
bool diagonalStaircase(int x, int y) { return y < x; }
bool horizontalStep(int, int y) { return y < 32; }
bool verticalStep(int x, int) { return x < 32; }
// A horizontal step raised by one row over columns 20..27: a short bump
// with crossing edges at both ends.
bool notchedStep(int x, int y) { return y < (x >= 20 && x < 28 ? 33 : 32); }

// Dark up to row 31, and up to row 32 over columns 20 .. 20+length-1.
std::function<bool(int, int)> raisedRun(int length)
{
    return [length](int x, int y) { return y < (x >= 20 && x < 20 + length ? 33 : 32); };
}

// On white, a block over columns 16 .. 47 and rows 20 .. 31, black left of
// column 32 and grey from it on: its top edge has a crossing edge ending
// under its middle.
Image tJunction()
{
    return paint([](int x, int y) {
        if (x < 16 || x >= 48 || y < 20 || y >= 32)
            return Colour{255, 255, 255};
        return x < 32 ? Colour{0, 0, 0} : Colour{128, 128, 128};
    });
}

// Dark square over columns and rows 20 .. 43.
bool square(int x, int y) { return x >= 20 && x < 44 && y >= 20 && y < 44; }

// The square with a bump of five pixels on its top, over columns 26 .. 30.
bool bumpedSquare(int x, int y) { return square(x, y) || (y == 44 && x >= 26 && x < 31); }

// A block over columns 16 .. 51 from row 20 up, one row higher from column
// 44 on, crossed by a thin vertical bar one pixel wide over column 20 and
// rows 28 .. 35, in the block's inverted colours. Every other search from
// the block's top towards the bar stops where all four edges its tap reads
// cross the edge: crossing value 1, the last entry of its half of the search
// table.
bool barredBlock(int x, int y)
{
    bool dark = x >= 16 && x < 52 && y >= 20 && y < (x < 44 ? 32 : 33);
    return x == 20 && y >= 28 && y < 36 ? !dark : dark;
}

// A short 1:8 staircase on top of a block over columns 18 .. 45: every
// edge line ends inside the picture, well within the search range.
bool boundedStaircase(int x, int y) { return x >= 18 && x < 46 && y >= 18 && y < 24 + (x - 18) / 8; }

// Share of pixel i of an edge run of the given length under a silhouette
// that falls from half a pixel at each end of the run to nothing at its
// middle: the re-vectorised line for crossing edges on the same side at
// both ends.
double tentArea(int i, int length)
{
    const double middle = length / 2.0;
    if (i < middle && i + 1 > middle)
        return 0.25 / length;
    return std::fabs(0.5 - (i + 0.5) / length);
}

// The weight a pixel gets at distances d1 and d2 from the two ends of its
// run. The area table holds exact areas where both distances are squares
// and is read bilinearly in their square roots in between.
double tentWeight(int d1, int d2)
{
    const double s1 = std::sqrt(double(d1)), s2 = std::sqrt(double(d2));
    const int a = int(s1), b = int(s2);
    const double fa = s1 - a, fb = s2 - b;
    auto at = [](int p, int q) { return tentArea(p * p, p * p + q * q + 1); };
    return (1 - fb) * ((1 - fa) * at(a, b) + fa * at(a + 1, b)) + fb * ((1 - fa) * at(a, b + 1) + fa * at(a + 1, b + 1));
}

// Fraction of pixel (x, y) below the line through the midpoints of the
// shallow staircase's risers: (8k, 19.5 + k) for every k.
double shallowCoverage(int x, int y)
{
    auto lineAt = [](double px) { return 19.5 + px / 8.0; };
    // The line is straight across the pixel, so its mean height is its
    // height at the pixel's centre.
    double height = lineAt(x + 0.5);
    return std::min(std::max(height - y, 0.0), 1.0);
}

}  // namespace

TEST(SMAA, EdgesLieOnThePixelRightOfOrBelowEachColourChange)
{
    struct Case {
        const char* name;
        bool (*dark)(int, int);
    };
    const Case cases[] = {
        {"horizontal step", horizontalStep},     {"vertical step", verticalStep},
        {"45-degree staircase", diagonalStaircase}, {"1:8 staircase", shallowStaircase},
        {"8:1 staircase", steepStaircase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image input = paintGrey(c.dark);
        Image edges = runSMAA(input).edges;
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Row y + 1 is the one above on screen.
                bool left = x > 0 && differs(input, x, y, x - 1, y);
                bool top = y < size - 1 && differs(input, x, y, x, y + 1);
                const uint8_t* e = edges.at(x, y);
                if (e[0] != (left ? 255 : 0) || e[1] != (top ? 255 : 0) || e[2] != 0) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": edges " << int(e[0]) << "," << int(e[1])
                                      << "," << int(e[2]) << ", expected left " << left << " top " << top;
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SMAA, EdgeDetectionWeighsLumaAndDropsWeakEdgesBesideStrongOnes)
{
    // Columns left of 32 have colour `left`, columns 32 .. 32+width-1 colour
    // `middle`, the rest colour `right`. The edge in question is at column 32.
    struct Case {
        const char* name;
        Colour left, middle, right;
        int width;
        bool edge;
    };
    const Case cases[] = {
        {"grey step just over the threshold", {0, 0, 0}, {28, 28, 28}, {28, 28, 28}, 32, true},
        {"grey step just under the threshold", {0, 0, 0}, {23, 23, 23}, {23, 23, 23}, 32, false},
        {"full blue on black is too dark in luma", {0, 0, 0}, {0, 0, 255}, {0, 0, 255}, 32, false},
        {"dark green on black is bright enough", {0, 0, 0}, {0, 48, 0}, {0, 48, 0}, 32, true},
        {"red beside blue differs in luma", {255, 0, 0}, {0, 0, 255}, {0, 0, 255}, 32, true},
        {"weak edge one pixel from a strong one", {0, 0, 0}, {40, 40, 40}, {255, 255, 255}, 1, false},
        {"weak edge four pixels from a strong one", {0, 0, 0}, {40, 40, 40}, {255, 255, 255}, 4, true},
    };
    for (const Case& c : cases) {
        Image input = paint([&](int x, int) { return x < 32 ? c.left : x < 32 + c.width ? c.middle : c.right; });
        Image edges = runSMAA(input).edges;
        EXPECT_EQ(edges.at(32, 20)[0], c.edge ? 255 : 0) << c.name;
        EXPECT_EQ(edges.at(32, 20)[1], 0) << c.name;
    }
}

TEST(SMAA, FlatImagesHaveNoEdgesNoWeightsAndPassThroughExactly)
{
    for (Colour colour : {Colour{0, 0, 0}, Colour{255, 255, 255}, Colour{128, 128, 128}, Colour{200, 30, 90}}) {
        Image input = paint([&](int, int) { return colour; });
        Frame frame = runSMAA(input);
        SCOPED_TRACE(testing::Message() << int(colour.r) << "," << int(colour.g) << "," << int(colour.b));
        EXPECT_EQ(countNonZero(frame.edges, 4), 0);
        EXPECT_EQ(countNonZero(frame.weights, 4), 0);
        EXPECT_TRUE(frame.output.rgba == input.rgba);
    }
}

TEST(SMAA, StraightStepsGetNoWeightsAndStaySharp)
{
    for (auto dark : {horizontalStep, verticalStep}) {
        Image input = paintGrey(dark);
        Frame frame = runSMAA(input);
        EXPECT_EQ(countNonZero(frame.weights, 4), 0);
        EXPECT_TRUE(frame.output.rgba == input.rgba);
    }
}

TEST(SMAA, ShallowStaircaseWeightsRampDownEachRunAsTheAreaUnderTheSmoothedLine)
{
    Frame frame = runSMAA(paintGrey(shallowStaircase));
    // Run k (columns 8k .. 8k+7) has its edge on top of row 19+k. The line
    // through the riser midpoints crosses the run in its middle: the dark
    // pixels of the first half take light from above, the light pixels of
    // the second half take dark from below, by the area between line and
    // edge over each pixel.
    for (int k = 1; k <= 5; ++k)
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "run " << k << ", pixel " << i);
            const int x = 8 * k + i, y = 19 + k;
            const double area = std::fabs(0.5 - (i + 0.5) / 8.0);
            const double fromAbove = i < 4 ? area : 0.0;
            const double aboveFromThis = i < 4 ? 0.0 : area;
            // The table stores distances square-root compressed and is read
            // bilinearly, which costs about 0.015 between its sample points.
            EXPECT_NEAR(weight(frame.weights, x, y, 0), fromAbove, 0.02);
            EXPECT_NEAR(weight(frame.weights, x, y, 1), aboveFromThis, 0.02);
        }
    // Only the one-pixel risers carry horizontal weights, and those stay
    // below the vertical ones that decide the blend.
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(testing::Message() << "riser " << k);
        const int x = 8 * k, y = 19 + k;
        EXPECT_LT(weight(frame.weights, x, y, 2), weight(frame.weights, x, y, 0));
        EXPECT_EQ(weight(frame.weights, x + 3, y, 2) + weight(frame.weights, x + 3, y, 3), 0.0);
    }
}

TEST(SMAA, RaisedRunsOfAnyLengthBlendAsATentBetweenTheirEnds)
{
    for (int length : {1, 2, 3, 4, 5, 6, 7, 8, 11, 16, 23}) {
        Image input = paintGrey(raisedRun(length));
        Frame frame = runSMAA(input);
        // The same picture turned on screen exercises the vertical search.
        Frame turned = runSMAA(transposedOnScreen(input));
        for (int i = 0; i < length; ++i) {
            SCOPED_TRACE(testing::Message() << "length " << length << ", pixel " << i);
            const int x = 20 + i, y = 32;
            const double expected = tentWeight(i, length - 1 - i);
            EXPECT_NEAR(weight(frame.weights, x, y, 0), expected, 0.008);
            EXPECT_EQ(frame.weights.at(x, y)[1], 0);
            EXPECT_NEAR(weight(turned.weights, size - 1 - y, size - 1 - x, 2), expected, 0.008);
            EXPECT_EQ(turned.weights.at(size - 1 - y, size - 1 - x)[3], 0);
        }
    }
}

TEST(SMAA, SquareCornersKeepThreeQuartersOfTheirSharpness)
{
    Frame frame = runSMAA(paintGrey(square));
    // Each side is a run of 24 between two crossing edges on the same side,
    // and each crossing edge continues past the corner, so the nearer corner
    // cuts the tent to a quarter. The square's own border pixels take the
    // light in; the right side's weights therefore sit in the left-edge
    // texel of the light pixel beside it.
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(testing::Message() << "pixel " << i << " along the side");
        const double expected = 0.25 * tentWeight(i, 23 - i);
        EXPECT_NEAR(weight(frame.weights, 20 + i, 43, 0), expected, 0.006);  // top side, from above
        EXPECT_NEAR(weight(frame.weights, 20, 43 - i, 2), expected, 0.006);  // left side, from the left
        EXPECT_NEAR(weight(frame.weights, 44, 43 - i, 3), expected, 0.006);  // right side, from the right
    }
}

TEST(SMAA, ShallowStaircaseOutputFollowsTheSmoothedLineAndLeavesFlatPixelsAlone)
{
    Image input = paintGrey(shallowStaircase);
    Image output = runSMAA(input).output;
    int intermediate = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 8; x < 56; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const int value = output.at(x, y)[0];
            if (std::abs(y - (20 + x / 8)) > 2) {
                EXPECT_EQ(value, input.at(x, y)[0]);
                continue;
            }
            const double expected = 255.0 * (1.0 - shallowCoverage(x, y));
            EXPECT_NEAR(value, expected, 6.0);
            intermediate += value > 10 && value < 245;
        }
    // Four pixels of each of the six runs are visibly grey.
    EXPECT_GE(intermediate, 6 * 4);
}

TEST(SMAA, DiagonalStaircaseUsesDiagonalPatternsOnly)
{
    Image input = paintGrey(diagonalStaircase);
    Frame frame = runSMAA(input);
    for (int x = 12; x < 52; ++x) {
        SCOPED_TRACE(testing::Message() << "column " << x);
        // Each step's dark pixel (x + 1, x) has an edge on its left and on its
        // top. The diagonal table shares a 45-degree step about a quarter
        // each way across that top edge, and no orthogonal search runs for
        // its left edge.
        const uint8_t* corner = frame.weights.at(x + 1, x);
        EXPECT_NEAR(corner[0] / 255.0, 0.25, 0.02);
        EXPECT_NEAR(corner[1] / 255.0, 0.25, 0.02);
        EXPECT_EQ(corner[2], 0);
        EXPECT_EQ(corner[3], 0);

        EXPECT_NEAR(frame.output.at(x + 1, x)[0], 255 * 0.25, 6);
        EXPECT_NEAR(frame.output.at(x + 1, x + 1)[0], 255 * 0.75, 6);
        EXPECT_EQ(frame.output.at(x - 1, x)[0], 255);
        EXPECT_EQ(frame.output.at(x + 3, x)[0], 0);
    }
}

TEST(SMAA, TransposingThePictureOnScreenSwapsEdgeAndWeightChannelsAndTransposesTheOutput)
{
    struct Case {
        const char* name;
        bool (*dark)(int, int);
    };
    const Case cases[] = {
        {"horizontal step", horizontalStep},
        {"1:8 staircase", shallowStaircase},
        {"step with a bump", notchedStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image input = paintGrey(c.dark);
        Frame frame = runSMAA(input);
        Frame mirrored = runSMAA(transposedOnScreen(input));
        Image mirroredOutput = transposedOnScreen(mirrored.output);
        int mismatches = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int tx = size - 1 - y, ty = size - 1 - x;
                const uint8_t* e = frame.edges.at(x, y);
                const uint8_t* me = mirrored.edges.at(tx, ty);
                const uint8_t* w = frame.weights.at(x, y);
                const uint8_t* mw = mirrored.weights.at(tx, ty);
                bool same = e[0] == me[1] && e[1] == me[0] && w[0] == mw[2] && w[1] == mw[3] && w[2] == mw[0] &&
                            w[3] == mw[1] && frame.output.at(x, y)[0] == mirroredOutput.at(x, y)[0];
                if (!same && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": weights " << int(w[0]) << "," << int(w[1]) << ","
                                  << int(w[2]) << "," << int(w[3]) << " mirrored " << int(mw[0]) << ","
                                  << int(mw[1]) << "," << int(mw[2]) << "," << int(mw[3]) << ", output "
                                  << int(frame.output.at(x, y)[0]) << " mirrored "
                                  << int(mirroredOutput.at(x, y)[0]);
            }
        EXPECT_EQ(mismatches, 0);
        // The step with a bump must actually be blended, or the comparison
        // above proves nothing about the weights.
        if (c.dark != horizontalStep) {
            EXPECT_GT(countNonZero(frame.weights, 4), 0);
        }
    }
}

TEST(SMAA, MirroringThePictureMirrorsTheWeights)
{
    // A mirror moves each pixel's own top or left edge to a neighbour's
    // texel: left to right moves the left edge of column x to column 64 - x,
    // top to bottom the top edge of row y to row 62 - y. The pictures keep
    // their lines inside the search range: a search that runs out of steps
    // stops a pixel further in one direction than in the other.
    struct Mirror {
        const char* name;
        bool leftToRight;
    };
    const Image pictures[] = {tJunction(),          transposedOnScreen(tJunction()),
                              paintGrey(square),    paintGrey(bumpedSquare),
                              paintGrey(boundedStaircase), transposedOnScreen(paintGrey(boundedStaircase)),
                              paintGrey(barredBlock),       transposedOnScreen(paintGrey(barredBlock))};
    for (Mirror mirror : {Mirror{"left to right", true}, Mirror{"top to bottom", false}}) {
        for (size_t n = 0; n < sizeof(pictures) / sizeof(pictures[0]); ++n) {
            SCOPED_TRACE(testing::Message() << mirror.name << ", picture " << n);
            const Image& input = pictures[n];
            Image mirroredInput = input;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    std::copy(input.at(x, y), input.at(x, y) + 4,
                              mirroredInput.at(mirror.leftToRight ? size - 1 - x : x, mirror.leftToRight ? y : size - 1 - y));
            Image weights = runSMAA(input).weights;
            Image mirrored = runSMAA(mirroredInput).weights;
            int mismatches = 0;
            for (int y = 1; y < size - 1; ++y)
                for (int x = 1; x < size - 1; ++x) {
                    const uint8_t* w = weights.at(x, y);
                    const uint8_t* top = mirror.leftToRight ? mirrored.at(size - 1 - x, y) : mirrored.at(x, size - 2 - y);
                    const uint8_t* left = mirror.leftToRight ? mirrored.at(size - x, y) : mirrored.at(x, size - 1 - y);
                    // Expected at the mirrored texels: r, g, b, a of this pixel.
                    const int expected[4] = {mirror.leftToRight ? top[0] : top[1], mirror.leftToRight ? top[1] : top[0],
                                             mirror.leftToRight ? left[3] : left[2], mirror.leftToRight ? left[2] : left[3]};
                    bool same = true;
                    // One level of slack: the area table is read bilinearly in
                    // the other order.
                    for (int c = 0; c < 4; ++c)
                        same = same && std::abs(w[c] - expected[c]) <= 1;
                    if (!same && ++mismatches <= 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": weights " << int(w[0]) << "," << int(w[1])
                                      << "," << int(w[2]) << "," << int(w[3]) << ", mirrored " << expected[0] << ","
                                      << expected[1] << "," << expected[2] << "," << expected[3];
                }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST(SMAA, PixelsWithoutEdgesReadZeroWhateverTheLastFrameLeft)
{
    AAManager manager(size, size);
    manager.mode = PPAA_SMAA;
    std::unique_ptr<GLRenderTexture> target = newOutputTarget();
    applyOnce(manager, paintGrey(shallowStaircase), target.get());
    Image flat = paint([](int, int) { return Colour{90, 90, 90}; });
    applyOnce(manager, flat, target.get());
    Frame frame = readFrame(manager, target.get());
    EXPECT_EQ(countNonZero(frame.edges, 4), 0);
    EXPECT_EQ(countNonZero(frame.weights, 4), 0);
    EXPECT_TRUE(frame.output.rgba == flat.rgba);
}
