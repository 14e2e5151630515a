#include "measure/metrics/Flip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>

#include "app/Timer.h"
#include "measure/metrics/ImageOperations.h"

namespace {

const double pi = 3.14159265358979323846;

// ---------------------------------------------------------------- colour spaces

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

Vector3 multiply(const Matrix3& m, const Vector3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Matrix3 inverse(const Matrix3& m)
{
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double determinant = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    return {{{c00 / determinant, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / determinant,
              (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / determinant},
             {c01 / determinant, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / determinant,
              (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / determinant},
             {c02 / determinant, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / determinant,
              (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / determinant}}};
}

// XYZ of a chromaticity at luminance 1.
Vector3 chromaticityXYZ(double x, double y) { return {x / y, 1.0, (1.0 - x - y) / y}; }

// Linear sRGB to XYZ, from the sRGB primaries and the D65 white point
// (0.31271, 0.32902): each primary's column is scaled so that RGB white maps
// to the white point. The white is then (0.950428545, 1, 1.088900371).
struct ColourSpaces {
    Matrix3 rgbToXYZ;
    Matrix3 xyzToRGB;
    Vector3 white;

    ColourSpaces()
    {
        const Vector3 primaries[3] = {chromaticityXYZ(0.64, 0.33), chromaticityXYZ(0.30, 0.60),
                                      chromaticityXYZ(0.15, 0.06)};
        white = chromaticityXYZ(0.31271, 0.32902);
        Matrix3 unscaled;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                unscaled[size_t(row)][size_t(column)] = primaries[column][size_t(row)];
        const Vector3 scale = multiply(inverse(unscaled), white);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                rgbToXYZ[size_t(row)][size_t(column)] = unscaled[size_t(row)][size_t(column)] * scale[size_t(column)];
        xyzToRGB = inverse(rgbToXYZ);
    }
};

const ColourSpaces& colourSpaces()
{
    static const ColourSpaces spaces;
    return spaces;
}

// The standard piecewise sRGB transfer function, for each 8-bit level.
const std::array<float, 256>& linearLevels()
{
    static const std::array<float, 256> levels = [] {
        std::array<float, 256> table{};
        for (int level = 0; level < 256; ++level) {
            const double c = level / 255.0;
            table[size_t(level)] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return table;
    }();
    return levels;
}

// CIELAB's f(t), with the linear part below (6/29)^3.
// Single precision: FLIP's figures need three decimals, and cbrt in double
// was a third of the metric's time.
float labF(float t)
{
    const float delta = 6.0f / 29.0f;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0f * delta * delta) + 4.0f / 29.0f;
}

struct HuntLab {
    double l, a, b;
};

// CIELAB (D65) of a linear RGB colour, with a* and b* scaled by 0.01 L*
// (the Hunt effect: colour differences shrink in the dark).
HuntLab huntLab(const Vector3& linearRGB)
{
    const ColourSpaces& spaces = colourSpaces();
    const Vector3 xyz = multiply(spaces.rgbToXYZ, linearRGB);
    const double fx = labF(float(xyz[0] / spaces.white[0]));
    const double fy = labF(float(xyz[1] / spaces.white[1]));
    const double fz = labF(float(xyz[2] / spaces.white[2]));
    const double l = 116.0 * fy - 16.0;
    return {l, 0.01 * l * 500.0 * (fx - fy), 0.01 * l * 200.0 * (fy - fz)};
}

// HyAB distance raised to 0.7.
double colourDistance(const HuntLab& p, const HuntLab& q)
{
    const double da = p.a - q.a;
    const double db = p.b - q.b;
    return std::pow(float(std::abs(p.l - q.l) + std::sqrt(da * da + db * db)), 0.7f);
}

// The largest distance: pure green against pure blue.
double largestColourDistance()
{
    static const double largest = colourDistance(huntLab({0.0, 1.0, 0.0}), huntLab({0.0, 0.0, 1.0}));
    return largest;
}

// Below 0.4 of the largest distance the scale is stretched onto [0, 0.95],
// the rest is compressed onto [0.95, 1]: small differences are the ones
// that tell pictures apart.
double redistributedColourDifference(double distance)
{
    const double largest = largestColourDistance();
    const double knee = 0.4 * largest;
    const double kneeValue = 0.95;
    if (distance < knee)
        return kneeValue / knee * distance;
    return kneeValue + (distance - knee) / (largest - knee) * (1.0 - kneeValue);
}

// ---------------------------------------------------------------- filtering

// One channel of a picture, row 0 first.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    Plane(int w, int h) : width(w), height(h), values(size_t(w) * size_t(h), 0.0f) {}
    float* row(int y) { return &values[size_t(y) * size_t(width)]; }
    const float* row(int y) const { return &values[size_t(y) * size_t(width)]; }
};

// A 1-D kernel of odd length 2 * radius + 1, centred.
using Kernel = std::vector<float>;

int radiusOf(const Kernel& kernel) { return int(kernel.size() / 2); }

// Convolves every row; pixels beyond the picture repeat its edge.
Plane convolveRows(const Plane& in, const Kernel& kernel)
{
    const int radius = radiusOf(kernel);
    Plane out(in.width, in.height);
    std::vector<float> padded(size_t(in.width + 2 * radius));
    for (int y = 0; y < in.height; ++y) {
        const float* source = in.row(y);
        std::fill(padded.begin(), padded.begin() + radius, source[0]);
        std::copy(source, source + in.width, padded.begin() + radius);
        std::fill(padded.begin() + radius + in.width, padded.end(), source[in.width - 1]);
        float* __restrict target = out.row(y);
        for (size_t tap = 0; tap < kernel.size(); ++tap) {
            const float weight = kernel[tap];
            const float* __restrict shifted = padded.data() + tap;
            for (int x = 0; x < in.width; ++x)
                target[x] += weight * shifted[x];
        }
    }
    return out;
}

// Convolves every column; rows beyond the picture repeat its edge rows.
Plane convolveColumns(const Plane& in, const Kernel& kernel)
{
    const int radius = radiusOf(kernel);
    Plane out(in.width, in.height);
    for (int y = 0; y < in.height; ++y) {
        float* __restrict target = out.row(y);
        for (size_t tap = 0; tap < kernel.size(); ++tap) {
            const float weight = kernel[tap];
            const float* __restrict source = in.row(std::clamp(y + int(tap) - radius, 0, in.height - 1));
            for (int x = 0; x < in.width; ++x)
                target[x] += weight * source[x];
        }
    }
    return out;
}

Plane convolve(const Plane& in, const Kernel& alongRows, const Kernel& alongColumns)
{
    return convolveColumns(convolveRows(in, alongRows), alongColumns);
}

// ---------------------------------------------------------------- kernels

// The contrast sensitivity of each YCxCz channel is a Gaussian (or a sum of
// two) in frequency; in space each term is a * sqrt(pi / b) *
// exp(-pi^2 r^2 / b), r in degrees. Over the square grid of pixels the 2-D
// term factors into exp(-pi^2 x^2 / b) exp(-pi^2 y^2 / b), so a one-term
// kernel is a separable pass with a normalised 1-D kernel, and the two-term
// kernel of Cz two such passes, weighted by each term's share of the 2-D
// kernel's sum.
struct ContrastSensitivity {
    struct Term {
        Kernel kernel;  // normalised 1-D factor
        float share;    // of the normalised 2-D kernel
    };
    std::vector<Term> terms;
};

struct SpatialFilters {
    ContrastSensitivity luminance, redGreen, blueYellow;
    int radius = 0;  // of every kernel

    explicit SpatialFilters(double pixelsPerDegree)
    {
        struct Gaussian {
            double a, b;
        };
        const std::vector<Gaussian> y = {{1.0, 0.0047}};
        const std::vector<Gaussian> cx = {{1.0, 0.0053}};
        const std::vector<Gaussian> cz = {{34.1, 0.04}, {13.5, 0.025}};
        // One radius for all, from the widest term.
        const double widest = 0.04;
        radius = int(std::ceil(3.0 * std::sqrt(widest / (2.0 * pi * pi)) * pixelsPerDegree));
        auto build = [&](const std::vector<Gaussian>& gaussians) {
            ContrastSensitivity filter;
            double total = 0.0;
            std::vector<double> sums;
            for (const Gaussian& g : gaussians) {
                Kernel kernel(size_t(2 * radius + 1));
                double sum = 0.0;
                for (int i = -radius; i <= radius; ++i) {
                    const double x = i / pixelsPerDegree;
                    const double value = std::exp(-pi * pi * x * x / g.b);
                    kernel[size_t(i + radius)] = float(value);
                    sum += value;
                }
                for (float& weight : kernel)
                    weight = float(weight / sum);
                const double termSum = g.a * std::sqrt(pi / g.b) * sum * sum;
                sums.push_back(termSum);
                total += termSum;
                filter.terms.push_back({kernel, 0.0f});
            }
            for (size_t i = 0; i < sums.size(); ++i)
                filter.terms[i].share = float(sums[i] / total);
            return filter;
        };
        luminance = build(y);
        redGreen = build(cx);
        blueYellow = build(cz);
    }
};

Plane filtered(const Plane& in, const ContrastSensitivity& filter)
{
    Plane out(in.width, in.height);
    for (const ContrastSensitivity::Term& term : filter.terms) {
        const Plane pass = convolve(in, term.kernel, term.kernel);
        for (size_t i = 0; i < out.values.size(); ++i)
            out.values[i] += term.share * pass.values[i];
    }
    return out;
}

// Gaussian derivatives for the features: sigma = 0.5 * 0.082 degrees. The
// 2-D kernels are a derivative along one axis times the Gaussian along the
// other. Normalising the 2-D kernel's positive weights to sum 1 and its
// negative ones to -1 comes to the same as normalising the derivative factor
// that way and the Gaussian factor to sum 1, so each is two 1-D passes.
struct FeatureFilters {
    Kernel gaussian, firstDerivative, secondDerivative;
    int radius = 0;  // of every kernel

    explicit FeatureFilters(double pixelsPerDegree)
    {
        const double sigma = 0.5 * 0.082 * pixelsPerDegree;
        radius = int(std::ceil(3.0 * sigma));
        std::vector<double> g, d1, d2;
        for (int i = -radius; i <= radius; ++i) {
            const double x = i;
            const double value = std::exp(-x * x / (2.0 * sigma * sigma));
            g.push_back(value);
            d1.push_back(-x * value);
            d2.push_back((x * x / (sigma * sigma) - 1.0) * value);
        }
        gaussian = normalisedSum(g);
        firstDerivative = normalisedSigns(d1);
        secondDerivative = normalisedSigns(d2);
    }

    static Kernel normalisedSum(const std::vector<double>& weights)
    {
        double sum = 0.0;
        for (double w : weights)
            sum += w;
        Kernel kernel;
        for (double w : weights)
            kernel.push_back(float(w / sum));
        return kernel;
    }

    static Kernel normalisedSigns(const std::vector<double>& weights)
    {
        double positive = 0.0, negative = 0.0;
        for (double w : weights)
            (w > 0.0 ? positive : negative) += w;
        Kernel kernel;
        for (double w : weights)
            kernel.push_back(float(w > 0.0 ? w / positive : w < 0.0 ? -w / negative : 0.0));
        return kernel;
    }
};

// ---------------------------------------------------------------- one picture

// What FLIP compares of each picture: its filtered colour as Hunt-adjusted
// CIELAB, and the strength of edges and points in its luminance.
struct Perceived {
    Plane l, a, b, edges, points;

    Perceived(int width, int height)
        : l(width, height), a(width, height), b(width, height), edges(width, height), points(width, height)
    {
    }
};

Perceived perceive(const RGBAImage& picture, const SpatialFilters& spatial, const FeatureFilters& features)
{
    const int width = picture.width;
    const int height = picture.height;
    const ColourSpaces& spaces = colourSpaces();
    const std::array<float, 256>& linear = linearLevels();
    const Vector3& white = spaces.white;

    // YCxCz, and the luminance Y / Yn = (Y' + 16) / 116 for the features.
    Plane opponentY(width, height), opponentX(width, height), opponentZ(width, height), luminance(width, height);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const uint8_t* p = &picture.rgba[i * 4];
        const Vector3 xyz = multiply(spaces.rgbToXYZ, {linear[p[0]], linear[p[1]], linear[p[2]]});
        const double x = xyz[0] / white[0], y = xyz[1] / white[1], z = xyz[2] / white[2];
        opponentY.values[i] = float(116.0 * y - 16.0);
        opponentX.values[i] = float(500.0 * (x - y));
        opponentZ.values[i] = float(200.0 * (y - z));
        luminance.values[i] = float(y);
    }

    Perceived perceived(width, height);
    {
        const Plane fy = filtered(opponentY, spatial.luminance);
        const Plane fx = filtered(opponentX, spatial.redGreen);
        const Plane fz = filtered(opponentZ, spatial.blueYellow);
        for (size_t i = 0; i < fy.values.size(); ++i) {
            const double y = (fy.values[i] + 16.0) / 116.0;
            const double x = fx.values[i] / 500.0 + y;
            const double z = y - fz.values[i] / 200.0;
            Vector3 rgb = multiply(spaces.xyzToRGB, {x * white[0], y * white[1], z * white[2]});
            for (double& c : rgb)
                c = std::clamp(c, 0.0, 1.0);
            const HuntLab lab = huntLab(rgb);
            perceived.l.values[i] = float(lab.l);
            perceived.a.values[i] = float(lab.a);
            perceived.b.values[i] = float(lab.b);
        }
    }

    {
        const Plane alongX1 = convolveRows(luminance, features.firstDerivative);
        const Plane alongX2 = convolveRows(luminance, features.secondDerivative);
        const Plane smoothedX = convolveRows(luminance, features.gaussian);
        const Plane edgeX = convolveColumns(alongX1, features.gaussian);
        const Plane pointX = convolveColumns(alongX2, features.gaussian);
        const Plane edgeY = convolveColumns(smoothedX, features.firstDerivative);
        const Plane pointY = convolveColumns(smoothedX, features.secondDerivative);
        for (size_t i = 0; i < edgeX.values.size(); ++i) {
            perceived.edges.values[i] = std::hypot(edgeX.values[i], edgeY.values[i]);
            perceived.points.values[i] = std::hypot(pointX.values[i], pointY.values[i]);
        }
    }
    return perceived;
}

// Rows [from, to) of the picture.
RGBAImage rowsOf(const RGBAImage& picture, int from, int to)
{
    RGBAImage rows(picture.width, to - from);
    std::copy(picture.at(0, from), picture.at(0, from) + rows.rgba.size(), rows.rgba.begin());
    return rows;
}

// ---------------------------------------------------------------- magma

// matplotlib's magma, sampled at nine evenly spaced points.
const MagmaColour magmaSamples[] = {{0, 0, 4},      {29, 17, 71},    {81, 18, 124},   {130, 38, 129}, {182, 54, 121},
                                    {230, 81, 100}, {251, 136, 97},  {254, 194, 135}, {252, 253, 191}};

}  // namespace

FlipMap flipMap(const RGBAImage& test, const RGBAImage& reference, double pixelsPerDegree, int stripeRows)
{
    RUNTIME_ASSERT(test.width == reference.width && test.height == reference.height,
                   "FLIP compares pictures of one size, not " << test.width << "x" << test.height << " and "
                                                              << reference.width << "x" << reference.height);
    RUNTIME_ASSERT(std::isfinite(pixelsPerDegree) && pixelsPerDegree > 0.0,
                   "FLIP needs a positive number of pixels per degree, not " << pixelsPerDegree);
    FlipMap map;
    map.width = test.width;
    map.height = test.height;
    if (map.width == 0 || map.height == 0)
        return map;

    const SpatialFilters spatial(pixelsPerDegree);
    const FeatureFilters features(pixelsPerDegree);
    // Every filter is a single pass of its kernel in each direction, so a
    // row's values depend on the rows within the widest kernel's radius: a
    // stripe with that many rows on either side comes out exactly as it
    // would from the whole picture.
    const int reach = std::max(spatial.radius, features.radius);
    const int width = map.width, height = map.height;
    const int rows = stripeRows > 0 ? stripeRows : std::max(16, int(2000000 / width));
    map.values.resize(size_t(width) * size_t(height));
    double sum = 0.0;
    for (int first = 0; first < height; first += rows) {
        const int last = std::min(height, first + rows);
        const int from = std::max(0, first - reach), to = std::min(height, last + reach);
        const RGBAImage testRows = rowsOf(test, from, to), referenceRows = rowsOf(reference, from, to);
        // The two pictures are independent until they are compared.
        std::future<Perceived> perceivedTest =
            std::async(std::launch::async, [&] { return perceive(testRows, spatial, features); });
        const Perceived r = perceive(referenceRows, spatial, features);
        const Perceived t = perceivedTest.get();
        for (size_t i = size_t(first - from) * size_t(width), end = size_t(last - from) * size_t(width); i < end;
             ++i) {
            const double colour =
                redistributedColourDifference(colourDistance({t.l.values[i], t.a.values[i], t.b.values[i]},
                                                             {r.l.values[i], r.a.values[i], r.b.values[i]}));
            const double edge = std::abs(t.edges.values[i] - r.edges.values[i]);
            const double point = std::abs(t.points.values[i] - r.points.values[i]);
            const double feature = std::sqrt(std::max(edge, point) / std::sqrt(2.0));
            const double value = std::pow(float(colour), float(1.0 - feature));
            map.values[size_t(from) * size_t(width) + i] = float(value);
            sum += value;
        }
    }
    map.mean = sum / double(map.values.size());
    return map;
}

MagmaColour magma(float value)
{
    const int last = int(std::size(magmaSamples)) - 1;
    const float position = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f) * float(last);
    const int below = std::min(int(position), last - 1);
    const float t = position - float(below);
    const MagmaColour& p = magmaSamples[below];
    const MagmaColour& q = magmaSamples[below + 1];
    auto mix = [t](uint8_t from, uint8_t to) { return uint8_t(std::lround(from + (to - from) * t)); };
    return {mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b)};
}

RGBAImage magmaPicture(const FlipMap& map, int x, int y, int width, int height)
{
    RUNTIME_ASSERT(x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= map.width &&
                       y + height <= map.height,
                   "the rectangle " << width << "x" << height << " at (" << x << ", " << y << ") is not inside the "
                                    << map.width << "x" << map.height << " FLIP map");
    RGBAImage picture(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const MagmaColour colour = magma(map.at(x + column, y + row));
            setPixel(picture, column, row, {colour.r, colour.g, colour.b});
        }
    return picture;
}
