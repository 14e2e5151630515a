// FXAA mode on small synthetic grey images, run through a real AAManager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "ppaa/AAManager.h"
#include "support/GLTestContext.h"

using testing_support::Image;

namespace {

const int size = 64;

// Opaque white, to be painted over.
Image blank()
{
    Image image;
    image.width = size;
    image.height = size;
    image.rgba.assign(size_t(size) * size * 4, 255);
    return image;
}

void setColour(Image& image, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    image.at(x, y)[0] = r;
    image.at(x, y)[1] = g;
    image.at(x, y)[2] = b;
}

Image paint(const std::function<uint8_t(int x, int y)>& grey)
{
    Image image = blank();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            setColour(image, x, y, grey(x, y), grey(x, y), grey(x, y));
    return image;
}

Image flat(uint8_t r, uint8_t g, uint8_t b)
{
    Image image = blank();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            setColour(image, x, y, r, g, b);
    return image;
}

Image transposed(const Image& image)
{
    Image result = image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c)
                result.at(y, x)[c] = image.at(x, y)[c];
    return result;
}

Image runFXAA(const Image& input)
{
    AAManager manager(input.width, input.height);
    manager.mode = PPAA_FXAA;
    std::unique_ptr<GLRenderTexture> source(testing_support::newTargetFromImage(input));
    std::unique_ptr<GLRenderTexture> target(
        new GLRenderTexture(input.width, input.height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false));
    testing_support::setPostProcessState(input.width, input.height);
    manager.apply(source.get(), target.get());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return testing_support::readTarget(target.get());
}

int grey(const Image& image, int x, int y) { return image.at(x, y)[0]; }

// Dark below a line rising one pixel every `run` columns, light above.
uint8_t staircase(int x, int y, int run, uint8_t dark, uint8_t light) { return y < 20 + x / run ? dark : light; }
uint8_t shallowStaircase(int x, int y) { return staircase(x, y, 8, 0, 255); }

uint8_t disc(int x, int y) { return (x - 32) * (x - 32) + (y - 30) * (y - 30) < 18 * 18 ? 40 : 200; }

// Black left of column 32, white from it on.
uint8_t verticalStep(int x, int) { return x < 32 ? 0 : 255; }

bool sameColour(const Image& a, const Image& b, int x, int y, int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > tolerance)
            return false;
    return true;
}

int countChangedPixels(const Image& before, const Image& after)
{
    int changed = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            changed += !sameColour(before, after, x, y, 0);
    return changed;
}

bool hasFlatNeighbourhood(const Image& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = std::min(std::max(x + dx, 0), size - 1);
            int ny = std::min(std::max(y + dy, 0), size - 1);
            if (grey(image, nx, ny) != grey(image, x, y))
                return false;
        }
    return true;
}

}  // namespace

TEST(FXAA, FlatImagesOfAnyColourPassThroughExactly)
{
    for (const Image& input : {flat(0, 0, 0), flat(255, 255, 255), flat(128, 128, 128), flat(200, 30, 90)}) {
        Image output = runFXAA(input);
        EXPECT_EQ(countChangedPixels(input, output), 0)
            << "colour " << int(input.at(0, 0)[0]) << "," << int(input.at(0, 0)[1]) << "," << int(input.at(0, 0)[2]);
    }
}

TEST(FXAA, EdgeThresholdsDecideWhichStaircasesAreSmoothed)
{
    struct Case {
        const char* name;
        uint8_t dark, light;
        bool smoothed;
    };
    const Case cases[] = {
        {"faint dark step under the absolute threshold", 0, 7, false},
        {"dark step over the absolute threshold", 0, 12, true},
        {"bright step under the relative threshold", 200, 220, false},
        {"bright step over the relative threshold", 180, 220, true},
    };
    for (const Case& c : cases) {
        Image input = paint([&](int x, int y) { return staircase(x, y, 8, c.dark, c.light); });
        EXPECT_EQ(countChangedPixels(input, runFXAA(input)) > 0, c.smoothed) << c.name;
    }
}

TEST(FXAA, ShallowStaircaseBlendsByTheDistanceToTheNearerStep)
{
    // Run k spans columns k*run .. k*run+run-1: black up to row 19+k, white
    // above. The edge crosses the run diagonally, so a pixel d columns from
    // the nearer step should take about 0.5 - (d+1)/(run+1) of the other
    // side; runs longer than eight columns need the coarse search strides.
    for (int run : {8, 24}) {
        Image output = runFXAA(paint([run](int x, int y) { return staircase(x, y, run, 0, 255); }));
        for (int k = 1; (k + 1) * run < size; ++k) {
            SCOPED_TRACE(testing::Message() << "run length " << run << ", run " << k);
            const int first = k * run, last = first + run - 1, blackRow = 19 + k, whiteRow = 20 + k;
            for (int d : {0, run / 4}) {
                const double expected = 255.0 * (0.5 - (d + 1.0) / (run + 1.0));
                EXPECT_NEAR(grey(output, first + d, blackRow), expected, 20.0) << "black pixel " << d << " from the step";
                EXPECT_NEAR(255 - grey(output, last - d, whiteRow), expected, 20.0) << "white pixel " << d << " from the step";
            }
            // Mid-run the edge is nearly straight and stays nearly sharp.
            EXPECT_LE(grey(output, first + run / 2, blackRow), 32);
            EXPECT_GE(grey(output, first + run / 2, whiteRow), 223);
            // In between the blend ramps: both rows darken from left to right.
            for (int x = first; x < last; ++x) {
                EXPECT_GE(grey(output, x, blackRow), grey(output, x + 1, blackRow)) << "column " << x;
                EXPECT_GE(grey(output, x, whiteRow), grey(output, x + 1, whiteRow)) << "column " << x;
            }
        }
    }
}

TEST(FXAA, TransposedImageGivesTheTransposedResult)
{
    const std::function<uint8_t(int, int)> scenes[] = {shallowStaircase, verticalStep, disc};
    for (const auto& scene : scenes) {
        Image input = paint(scene);
        Image output = runFXAA(input);
        Image mirrored = transposed(runFXAA(transposed(input)));
        int mismatches = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                mismatches += !sameColour(output, mirrored, x, y, 1);
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(countChangedPixels(input, output), 0);
    }
}

TEST(FXAA, PixelsWithAFlatNeighbourhoodAreUntouched)
{
    for (const auto& scene : {shallowStaircase, disc}) {
        Image input = paint(scene);
        Image output = runFXAA(input);
        int flatPixels = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (hasFlatNeighbourhood(input, x, y)) {
                    ++flatPixels;
                    EXPECT_TRUE(sameColour(input, output, x, y, 0)) << "pixel " << x << "," << y;
                }
        EXPECT_GT(flatPixels, size * size / 2);
        EXPECT_GT(countChangedPixels(input, output), size / 2);
    }
}

TEST(FXAA, SubpixelFeaturesAreSoftened)
{
    // Features narrower than a pixel have no span to blend along; the
    // sub-pixel term pulls them towards their surroundings instead.
    struct Case {
        const char* name;
        std::function<uint8_t(int, int)> scene;
        int maxCentre;
    };
    const Case cases[] = {
        {"isolated dot", [](int x, int y) { return uint8_t(x == 32 && y == 32 ? 255 : 0); }, 160},
        {"one-pixel line", [](int, int y) { return uint8_t(y == 32 ? 255 : 0); }, 216},
    };
    for (const Case& c : cases) {
        Image output = runFXAA(paint(c.scene));
        EXPECT_LE(grey(output, 32, 32), c.maxCentre) << c.name;
        EXPECT_GT(grey(output, 32, 33) + grey(output, 32, 31), 0) << c.name;
    }
}

TEST(FXAA, StraightHighContrastStepStaysSharperThanABoxBlur)
{
    Image output = runFXAA(paint(verticalStep));
    // A 3x3 box blur would move both columns beside the step by a third of
    // the contrast (85 levels); FXAA finds no step along it to blend towards.
    for (int y = 0; y < size; ++y) {
        EXPECT_LE(grey(output, 31, y), 32) << "row " << y;
        EXPECT_GE(grey(output, 32, y), 223) << "row " << y;
        EXPECT_EQ(grey(output, 30, y), 0) << "row " << y;
        EXPECT_EQ(grey(output, 33, y), 255) << "row " << y;
    }
}
