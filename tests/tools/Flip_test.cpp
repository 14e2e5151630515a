// LDR-FLIP: the known answers (identical pictures, green against blue, flat
// colours whose answer is the colour-difference formula alone), and the fast
// separable filters, taken in stripes, against a direct 2-D evaluation of the
// definition.
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <gmock/gmock.h>

#include "app/Timer.h"
#include "measure/metrics/Flip.h"

namespace {

using Colour = std::array<int, 3>;
using Vector3 = std::array<double, 3>;

// Checks flipMap against a slow second implementation of the same metric kept in this namespace. A
// flat picture has no edges or points and filtering leaves it as it is, so its expected score is
// colourDifference alone. Noise pictures go through flipByDefinition, which combines the colour
// difference of the filtered pictures with the feature difference of their unfiltered luminance.
// The remaining tests cover a pattern too fine to see, rejected arguments and the colour map used
// to draw a result.
RGBAImage flat(int width, int height, Colour colour)
{
    RGBAImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.at(x, y);
            p[0] = uint8_t(colour[0]);
            p[1] = uint8_t(colour[1]);
            p[2] = uint8_t(colour[2]);
            p[3] = 255;
        }
    return picture;
}

// Alpha is filled with noise as well; flipByDefinition doesn't read it, so it must not affect the
// score either.
RGBAImage noise(int width, int height, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> level(0, 255);
    RGBAImage picture(width, height);
    for (uint8_t& value : picture.rgba)
        value = uint8_t(level(generator));
    return picture;
}

// ---- the definition, written out plainly

const double pi = 3.14159265358979323846;
// These are the row sums of toXYZ, the XYZ of RGB (1, 1, 1). Dividing by them gives white a
// lightness of 100 and no chroma, so the two tables have to be changed together.
const Vector3 white = {0.950428545, 1.0, 1.088900371};
// Linear sRGB to XYZ, D65.
const double toXYZ[3][3] = {{0.4123866, 0.3575915, 0.1804505},
                            {0.2126368, 0.7151830, 0.0721802},
                            {0.0193306, 0.1191972, 0.9503726}};

double linearFromLevel(int level)
{
    // Levels up to 10 take the linear branch (10 / 255 is about 0.039) and 11 is the first on the
    // power curve.
    const double c = level / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Vector3 xyzOf(const Vector3& rgb)
{
    Vector3 xyz{};
    for (int i = 0; i < 3; ++i)
        xyz[i] = toXYZ[i][0] * rgb[0] + toXYZ[i][1] * rgb[1] + toXYZ[i][2] * rgb[2];
    return xyz;
}

Vector3 rgbOf(const Vector3& xyz)
{
    // Cramer's rule on toXYZ.
    auto det = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    Vector3 rgb{};
    // Each pass replaces one column of toXYZ by the XYZ value and divides the determinants.
    // Working from toXYZ itself avoids a second table that could drift from its inverse. The
    // result isn't clamped here.
    for (int column = 0; column < 3; ++column) {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = j == column ? xyz[i] : toXYZ[i][j];
        rgb[column] = det(m) / det(toXYZ);
    }
    return rgb;
}

// Hunt-adjusted CIELAB.
Vector3 huntLab(const Vector3& rgb)
{
    const Vector3 xyz = xyzOf(rgb);
    // The cube root would be infinitely steep at 0, so a straight line takes over for small
    // values. Both branches give 6/29 at the threshold, so there is no jump.
    auto f = [](double t) { return t > std::pow(6.0 / 29.0, 3) ? std::cbrt(t) : t * 841.0 / 108.0 + 4.0 / 29.0; };
    const double fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
    const double l = 116.0 * fy - 16.0;
    // Chroma is scaled by lightness: at l = 100 it is unchanged, at l = 20 a fifth of it is left,
    // so hue differences count for less in dark colours.
    return {l, 0.01 * l * 500.0 * (fx - fy), 0.01 * l * 200.0 * (fy - fz)};
}

double hyab07(const Vector3& p, const Vector3& q)
{
    return std::pow(std::abs(p[0] - q[0]) + std::hypot(p[1] - q[1], p[2] - q[2]), 0.7);
}

double colourDifference(const Vector3& linearP, const Vector3& linearQ)
{
    // The distance between pure green and pure blue sets the scale, so that pair scores 1.
    const double cmax = hyab07(huntLab({0, 1, 0}), huntLab({0, 0, 1}));
    const double e = hyab07(huntLab(linearP), huntLab(linearQ));
    // Distances up to 0.4 of cmax fill the range to 0.95 and the rest is squeezed into the last
    // 0.05. For example, 0.2 cmax gives 0.475 and 0.7 cmax gives 0.975.
    return e < 0.4 * cmax ? 0.95 * e / (0.4 * cmax) : 0.95 + 0.05 * (e - 0.4 * cmax) / (0.6 * cmax);
}

Vector3 linearOf(Colour c) { return {linearFromLevel(c[0]), linearFromLevel(c[1]), linearFromLevel(c[2])}; }

// A whole picture by the definition, every kernel built and applied in 2-D.
struct Plane {
    int width, height;
    std::vector<double> v;
    // Coordinates outside the picture read the nearest border pixel, so a kernel wider than the
    // picture still works and a flat plane stays flat up to its edge.
    double at(int x, int y) const
    {
        return v[size_t(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))];
    }
};

// The kernel is stored row by row with side 2 * radius + 1 and applied without mirroring. For the
// odd edge kernel that only affects the sign, which features2D drops by taking magnitudes.
Plane convolve2D(const Plane& in, const std::vector<double>& kernel, int radius)
{
    Plane out{in.width, in.height, std::vector<double>(in.v.size())};
    const int side = 2 * radius + 1;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            double sum = 0.0;
            for (int j = -radius; j <= radius; ++j)
                for (int i = -radius; i <= radius; ++i)
                    sum += kernel[size_t((j + radius) * side + i + radius)] * in.at(x + i, y + j);
            out.v[size_t(y * in.width + x)] = sum;
        }
    return out;
}

struct Features {
    Plane edges, points;
};

Features features2D(const Plane& luminance, double ppd)
{
    // At 67.02 pixels per degree sigma is about 2.75 pixels, and three sigmas round up to a radius
    // of 9.
    const double sigma = 0.5 * 0.082 * ppd;
    const int radius = int(std::ceil(3 * sigma));
    const int side = 2 * radius + 1;
    auto kernel = [&](auto weight, bool alongX) {
        std::vector<double> k(size_t(side * side));
        double positive = 0, negative = 0;
        for (int j = -radius; j <= radius; ++j)
            for (int i = -radius; i <= radius; ++i) {
                const double along = alongX ? i : j;
                const double w = weight(along) * std::exp(-(i * i + j * j) / (2 * sigma * sigma));
                k[size_t((j + radius) * side + i + radius)] = w;
                (w > 0 ? positive : negative) += w;
            }
        // Positive and negative weights are scaled separately to sums of 1 and -1. Together they
        // cancel on a constant plane, which is why a flat picture has no features.
        for (double& w : k)
            w = w > 0 ? w / positive : w < 0 ? -w / negative : 0;
        return k;
    };
    auto first = [](double d) { return -d; };
    // The weight changes sign at a distance of sigma, giving a centre and flanks of opposite sign
    // that respond to lines and dots.
    auto second = [&](double d) { return d * d / (sigma * sigma) - 1; };
    const Plane ex = convolve2D(luminance, kernel(first, true), radius);
    const Plane ey = convolve2D(luminance, kernel(first, false), radius);
    const Plane px = convolve2D(luminance, kernel(second, true), radius);
    const Plane py = convolve2D(luminance, kernel(second, false), radius);
    // The two planes are copied for their size; the loop overwrites every value.
    Features f{ex, px};
    for (size_t i = 0; i < ex.v.size(); ++i) {
        f.edges.v[i] = std::hypot(ex.v[i], ey.v[i]);
        f.points.v[i] = std::hypot(px.v[i], py.v[i]);
    }
    return f;
}

std::vector<Vector3> filteredLinear(const RGBAImage& picture, double ppd)
{
    const int n = picture.width * picture.height;
    Plane channels[3];
    for (Plane& c : channels)
        c = {picture.width, picture.height, std::vector<double>(size_t(n))};
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = &picture.rgba[size_t(i) * 4];
        const Vector3 xyz = xyzOf(linearOf({p[0], p[1], p[2]}));
        // These are the Lab formulas without the cube root, so they stay linear in light and
        // averaging them averages light.
        channels[0].v[size_t(i)] = 116 * xyz[1] / white[1] - 16;
        channels[1].v[size_t(i)] = 500 * (xyz[0] / white[0] - xyz[1] / white[1]);
        channels[2].v[size_t(i)] = 200 * (xyz[1] / white[1] - xyz[2] / white[2]);
    }
    // 0.04 is the largest second value in terms and so the widest Gaussian, which lets one radius
    // serve all three channels. At 67.02 pixels per degree it comes to 9.05, rounded up to 10.
    const int radius = int(std::ceil(3 * std::sqrt(0.04 / (2 * pi * pi)) * ppd));
    const int side = 2 * radius + 1;
    const std::vector<std::vector<std::array<double, 2>>> terms = {
        {{1, 0.0047}}, {{1, 0.0053}}, {{34.1, 0.04}, {13.5, 0.025}}};
    for (int c = 0; c < 3; ++c) {
        std::vector<double> k(size_t(side * side));
        double sum = 0;
        for (int j = -radius; j <= radius; ++j)
            for (int i = -radius; i <= radius; ++i) {
                const double r2 = (i * i + j * j) / (ppd * ppd);
                double w = 0;
                for (const auto& [a, b] : terms[size_t(c)])
                    w += a * std::sqrt(pi / b) * std::exp(-pi * pi * r2 / b);
                k[size_t((j + radius) * side + i + radius)] = w;
                sum += w;
            }
        // Dividing by the sum keeps flat colours unchanged. The factors in terms then matter only
        // in the third channel, where they weigh two Gaussians against each other.
        for (double& w : k)
            w /= sum;
        channels[c] = convolve2D(channels[c], k, radius);
    }
    std::vector<Vector3> linear(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        const double y = (channels[0].v[i] + 16) / 116;
        // Undoes the three channel formulas above; y serves as Y directly because white[1] is 1.
        // The channels were blurred by different kernels, so the mixture can leave the range of
        // RGB and is clamped next.
        Vector3 rgb = rgbOf({(channels[1].v[i] / 500 + y) * white[0], y, (y - channels[2].v[i] / 200) * white[2]});
        for (double& v : rgb)
            v = std::clamp(v, 0.0, 1.0);
        linear[i] = rgb;
    }
    return linear;
}

std::vector<double> flipByDefinition(const RGBAImage& test, const RGBAImage& reference, double ppd)
{
    auto luminance = [](const RGBAImage& picture) {
        Plane l{picture.width, picture.height, {}};
        for (size_t i = 0; i < picture.rgba.size(); i += 4)
            l.v.push_back(xyzOf(linearOf({picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]}))[1]);
        return l;
    };
    const std::vector<Vector3> t = filteredLinear(test, ppd), r = filteredLinear(reference, ppd);
    const Features ft = features2D(luminance(test), ppd), fr = features2D(luminance(reference), ppd);
    std::vector<double> flip(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        const double feature =
            std::sqrt(std::max(std::abs(ft.edges.v[i] - fr.edges.v[i]), std::abs(ft.points.v[i] - fr.points.v[i])) /
                      std::sqrt(2.0));
        // A feature difference lowers the exponent and so raises a score below 1: a colour
        // difference of 0.5 with a feature of 0.5 becomes about 0.71. With no feature difference
        // the colour difference stands as it is.
        flip[i] = std::pow(colourDifference(t[i], r[i]), 1 - feature);
    }
    return flip;
}

// ---- the cases

struct FlatCase {
    const char* name;
    Colour test, reference;
};

TEST(Flip, flatPicturesScoreTheColourDifferenceOfTheirColours)
{
    const FlatCase cases[] = {
        {"identical", {90, 140, 200}, {90, 140, 200}},
        {"pure green against pure blue", {0, 255, 0}, {0, 0, 255}},
        {"black against white", {0, 0, 0}, {255, 255, 255}},
        {"close greys, below the knee", {128, 128, 128}, {120, 120, 120}},
        {"red against orange", {220, 30, 20}, {240, 140, 20}},
        {"dark colours, where the Hunt adjustment shrinks the chroma", {20, 0, 40}, {0, 30, 10}},
        {"in the dark linear part of the sRGB curve", {5, 8, 3}, {9, 2, 7}},
    };
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FlipMap map = flipMap(flat(21, 13, c.test), flat(21, 13, c.reference), defaultPixelsPerDegree);
        ASSERT_EQ(map.width, 21);
        ASSERT_EQ(map.height, 13);
        const double expected = colourDifference(linearOf(c.test), linearOf(c.reference));
        // The smallest and largest values are checked along with the mean, in which errors of
        // opposite sign at the borders could cancel.
        EXPECT_NEAR(map.mean, expected, 1e-4);
        EXPECT_NEAR(*std::min_element(map.values.begin(), map.values.end()), expected, 1e-4);
        EXPECT_NEAR(*std::max_element(map.values.begin(), map.values.end()), expected, 1e-4);
    }
    // The two ends of the scale exactly.
    EXPECT_EQ(flipMap(flat(8, 8, {90, 140, 200}), flat(8, 8, {90, 140, 200}), 67.02).mean, 0.0);
    EXPECT_NEAR(flipMap(flat(8, 8, {0, 255, 0}), flat(8, 8, {0, 0, 255}), 67.02).mean, 1.0, 1e-6);
}

TEST(Flip, identicalPicturesGiveZeroEverywhere)
{
    const RGBAImage picture = noise(37, 23, 7);
    const FlipMap map = flipMap(picture, picture, defaultPixelsPerDegree);
    // Exact zeros are expected, not small values: both pictures must go through the same
    // arithmetic for the differences to vanish.
    EXPECT_THAT(map.values, testing::Each(0.0f));
    EXPECT_EQ(map.mean, 0.0);
}

TEST(Flip, separableFiltersMatchTheTwoDimensionalDefinition)
{
    struct Case {
        int width, height;
        double ppd;
    };
    // 67.02 ppd has a colour kernel of radius 10, wider than the 9-pixel
    // picture, so clamping to the edge matters everywhere.
    for (const Case c : {Case{17, 9, 67.02}, Case{24, 19, 30.0}, Case{12, 12, 12.5}}) {
        SCOPED_TRACE(c.ppd);
        // Noise gives the filters something to respond to across the whole picture, where a flat
        // one would hide a wrong kernel.
        const RGBAImage test = noise(c.width, c.height, 3), reference = noise(c.width, c.height, 4);
        const FlipMap map = flipMap(test, reference, c.ppd);
        const std::vector<double> expected = flipByDefinition(test, reference, c.ppd);
        double mean = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_NEAR(map.values[i], expected[i], 1e-4) << "pixel " << i;
            mean += expected[i];
        }
        EXPECT_NEAR(map.mean, mean / double(expected.size()), 1e-5);
        // Stripes of two rows, each with the filters' reach around it, give
        // the values of the whole.
        EXPECT_EQ(flipMap(test, reference, c.ppd, 2).values, map.values);
        // FLIP is symmetric in its two pictures.
        EXPECT_NEAR(flipMap(reference, test, c.ppd).mean, map.mean, 1e-6);
    }
}

TEST(Flip, aPatternTooFineToResolveScoresAsItsMeanColour)
{
    // A one-pixel checkerboard of two greens against a flat green: up close
    // (few pixels per degree) the pattern shows; from 67 ppd on, the centre,
    // out of reach of the clamped borders, differs only by the colour
    // difference between the flat green and the pattern's mean in linear light.
    const int side = 96;
    RGBAImage checker = flat(side, side, {0, 0, 0});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            checker.at(x, y)[1] = (x + y) % 2 ? 60 : 200;
    const RGBAImage green = flat(side, side, {0, 151, 0});
    // The mean is taken in linear light, about 0.311, close to the 0.309 of level 151. Averaging
    // the levels to 130 would give about 0.223 and a wrong expectation.
    const double mean = (linearFromLevel(60) + linearFromLevel(200)) / 2;
    const double blended = colourDifference({0, mean, 0}, linearOf({0, 151, 0}));
    EXPECT_GT(flipMap(checker, green, 10.0).at(side / 2, side / 2), 0.5);
    EXPECT_NEAR(flipMap(checker, green, 67.02).at(side / 2, side / 2), blended, 1e-3);
    // At 200 pixels per degree the colour kernel has a radius of 28, still short of the 47 pixels
    // or more from the centre to a border.
    EXPECT_NEAR(flipMap(checker, green, 200.0).at(side / 2, side / 2), blended, 1e-3);
}

TEST(Flip, picturesOfDifferentSizesOrAnInvalidViewingConditionFailACheck)
{
    const RGBAImage picture = flat(4, 4, {1, 2, 3});
    EXPECT_THROW(flipMap(picture, flat(4, 5, {1, 2, 3}), 67.02), RuntimeCheckFailure);
    EXPECT_THROW(flipMap(picture, picture, 0.0), RuntimeCheckFailure);
    // NaN fails every ordered comparison, so a check written as a test for zero or less would let
    // it through.
    EXPECT_THROW(flipMap(picture, picture, NAN), RuntimeCheckFailure);
}

TEST(Flip, magmaRunsFromBlackPurpleToPaleYellowAndThePictureIsOpaque)
{
    const MagmaColour low = magma(0.0f), high = magma(1.0f), middle = magma(0.5f);
    EXPECT_EQ((std::array<int, 3>{low.r, low.g, low.b}), (std::array<int, 3>{0, 0, 4}));
    EXPECT_EQ((std::array<int, 3>{high.r, high.g, high.b}), (std::array<int, 3>{252, 253, 191}));
    EXPECT_EQ((std::array<int, 3>{middle.r, middle.g, middle.b}), (std::array<int, 3>{182, 54, 121}));
    // Values outside 0 to 1 take the colour of the nearer end.
    EXPECT_EQ(magma(-1.0f).r, low.r);
    EXPECT_EQ(magma(2.0f).b, high.b);

    FlipMap map;
    map.width = 2;
    map.height = 1;
    map.values = {0.0f, 1.0f};
    const RGBAImage picture = magmaPicture(map, 0, 0, 2, 1);
    ASSERT_EQ(picture.width, 2);
    EXPECT_EQ(picture.at(0, 0)[2], 4);
    EXPECT_EQ(picture.at(1, 0)[0], 252);
    EXPECT_EQ(picture.at(1, 0)[3], 255);
    const RGBAImage right = magmaPicture(map, 1, 0, 1, 1);
    ASSERT_EQ(right.width, 1);
    EXPECT_EQ(right.at(0, 0)[0], 252);
    // Starting at column 1, a width of 2 would need a third column, and the request is rejected,
    // not cut to fit.
    EXPECT_THROW(magmaPicture(map, 1, 0, 2, 1), RuntimeCheckFailure);
}

}  // namespace
