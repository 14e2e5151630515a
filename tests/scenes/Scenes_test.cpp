// The six scenes by their pixels at t = 0, and which of them the anti-aliasing
// settings change: MSAA the edges, sample shading the shaded interiors,
// alpha-to-coverage the fence alone.
#include <cstdlib>

#include <stb_image.h>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"

using testing_support::Image;
using viewer_testing::Pixel;
using viewer_testing::projectToBuffer;
using viewer_testing::ViewerTest;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const Image& image, Pixel p)
{
    const uint8_t* c = image.at(p.x, p.y);
    return Rgb{c[0], c[1], c[2]};
}

bool sameRgb(const Image& a, const Image& b, int x, int y)
{
    const uint8_t* p = a.at(x, y);
    const uint8_t* q = b.at(x, y);
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

bool near(Rgb c, Rgb expected, int tolerance = 2)
{
    return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
           std::abs(c.b - expected.b) <= tolerance;
}

bool isWhite(const uint8_t* c) { return c[0] >= 230 && c[1] >= 230 && c[2] >= 230; }

const Rgb sky{77, 128, 230};
const Rgb white{255, 255, 255};
const Rgb black{0, 0, 0};

// Pixel rectangle, x0 <= x < x1 and y0 <= y < y1 (rows from the bottom).
struct Box {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The box covering a square of the scene plane around a scene centre.
Box sceneBox(float cx, float cy, float halfSize, int inset = 0)
{
    const Pixel low = projectToBuffer(800, 600, cx - halfSize, cy - halfSize);
    const Pixel high = projectToBuffer(800, 600, cx + halfSize, cy + halfSize);
    return Box{low.x + inset, low.y + inset, high.x - inset, high.y - inset};
}

// Whether every pixel within `radius` of (x, y) has the colour of (x, y).
bool flatAround(const Image& image, int x, int y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const uint8_t* p = image.at(x + dx, y + dy);
            const uint8_t* c = image.at(x, y);
            if (p[0] != c[0] || p[1] != c[1] || p[2] != c[2])
                return false;
        }
    return true;
}

struct Difference {
    int flatPixels = 0, flatChanged = 0;
    int edgePixels = 0, edgeChanged = 0;
    int changedOutside = 0; // pixels changed outside the box
};

// Compares `after` with `before` inside `box`, sorting the pixels by their
// neighbourhood in `before`: flat ones (5 x 5 of one colour) and edge ones
// (3 x 3 with more than one colour). Rows below `ignoreBelow` (the status
// line: its baseline 10 pixels up, its font 22 pixels high) are not compared.
Difference compare(const Image& before, const Image& after, Box box, int ignoreBelow = 32)
{
    Difference d;
    for (int y = ignoreBelow; y < before.height - 2; ++y)
        for (int x = 2; x < before.width - 2; ++x) {
            const bool changed = !sameRgb(before, after, x, y);
            if (!box.contains(x, y)) {
                d.changedOutside += changed;
            } else if (flatAround(before, x, y, 2)) {
                ++d.flatPixels;
                d.flatChanged += changed;
            } else if (!flatAround(before, x, y, 1)) {
                ++d.edgePixels;
                d.edgeChanged += changed;
            }
        }
    return d;
}

class ScenesTest : public ViewerTest {
protected:
    Image stillPicture()
    {
        renderStillFrame();
        return testing_support::readTarget(m.resolveBuffer);
    }
};

TEST_F(ScenesTest, EmptySpotsShowTheClearColour)
{
    const Image picture = stillPicture();
    for (Pixel p : {Pixel{10, 300}, Pixel{790, 300}, projectToBuffer(800, 600, 0.0f, 0.05f)})
        EXPECT_TRUE(near(rgbAt(picture, p), sky, 1)) << p.x << "," << p.y;
}

TEST_F(ScenesTest, DiscSectorsAlternateStartingWithBlackClockwiseFromPlusY)
{
    const Image picture = stillPicture();
    const float radius = 0.45f, step = 0.28559932f;
    for (int i = 0; i < 22; ++i) {
        const float angle = (i + 0.5f) * step; // from +y towards +x
        const Pixel p = projectToBuffer(800, 600, radius * std::sin(angle), 1.1f + radius * std::cos(angle));
        EXPECT_TRUE(near(rgbAt(picture, p), i % 2 ? white : black, 0)) << "sector " << i;
    }
    // Just either side of the +y axis: the last (white) and the first (black) sector.
    EXPECT_TRUE(near(rgbAt(picture, projectToBuffer(800, 600, -0.04f, 1.1f + 0.7f)), white, 0));
    EXPECT_TRUE(near(rgbAt(picture, projectToBuffer(800, 600, 0.04f, 1.1f + 0.7f)), black, 0));
}

TEST_F(ScenesTest, CubeAtRestFacesTheCameraWithItsWhiteFace)
{
    const Image picture = stillPicture();
    // The eye looks at the cube from its upper right: front, right and top faces show.
    const float front = 6.0f / 5.5f, back = 6.0f / 6.5f;
    EXPECT_TRUE(near(rgbAt(picture, projectToBuffer(800, 600, -2.0f * front, -1.2f * front)), white, 0));
    EXPECT_TRUE(near(rgbAt(picture, projectToBuffer(800, 600, -1.5f * (front + back) / 2, -1.2f)), Rgb{255, 0, 255}, 0));
    EXPECT_TRUE(near(rgbAt(picture, projectToBuffer(800, 600, -2.0f, -0.7f * (front + back) / 2)), Rgb{0, 0, 255}, 0));
    // Axis-aligned silhouette: sky just beyond the front face's left and bottom edges.
    EXPECT_TRUE(near(rgbAt(picture, projectToBuffer(800, 600, -2.5f * front - 0.05f, -1.2f)), sky, 1));
    EXPECT_TRUE(near(rgbAt(picture, projectToBuffer(800, 600, -2.0f * front, -1.7f * front - 0.05f)), sky, 1));
    EXPECT_TRUE(near(rgbAt(picture, projectToBuffer(800, 600, -2.5f * front + 0.05f, -1.7f * front + 0.05f)), white, 0));
}

TEST_F(ScenesTest, FenceHolesShowTheSkyWhereTheTextureAlphaIsLow)
{
    int width = 0, height = 0, components = 0;
    stbi_uc* fence = stbi_load("textures/fence.tga", &width, &height, &components, 4);
    ASSERT_NE(fence, nullptr);
    const Image picture = stillPicture();

    // At t = 0 the quad spans x -3 .. -1 and y 0.2 .. 2.0; the file's first row lies at v = 0.
    const double unitsPerPixel = 6.0 * std::tan(22.5 * M_PI / 180.0) / 300.0;
    int holes = 0, bars = 0, mismatches = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double u = ((x + 0.5 - 400.0) * unitsPerPixel + 3.0) / 2.0;
            const double v = ((y + 0.5 - 300.0) * unitsPerPixel - 0.2) / 1.8;
            if (u < 0.02 || u > 0.98 || v < 0.02 || v > 0.98)
                continue;
            const int tx = int(u * width - 0.5), ty = int(v * height - 0.5);
            int opaque = 0;
            for (int dy = -1; dy <= 2; ++dy)
                for (int dx = -1; dx <= 2; ++dx)
                    opaque += fence[((ty + dy) * width + tx + dx) * 4 + 3] >= 128;
            if (opaque != 0 && opaque != 16)
                continue;
            const bool showsSky = near(rgbAt(picture, Pixel{x, y}), sky, 1);
            if (opaque == 0) {
                ++holes;
                mismatches += !showsSky;
            } else {
                ++bars;
                mismatches += showsSky;
            }
        }
    stbi_image_free(fence);
    EXPECT_GT(holes, 10000);
    EXPECT_GT(bars, 1000);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ScenesTest, LabelsStandAboveTheirScenes)
{
    const Image picture = stillPicture();
    struct Label {
        const char* text;
        int x, y; // text units
    };
    const Label labels[] = {{"Transparency Aliasing", 150, 60}, {"Geometry Aliasing (2D)", 615, 60},
                            {"Sub-pixel Aliasing", 1155, 60},   {"Geometry Aliasing (3D)", 145, 640},
                            {"Texture Aliasing", 675, 640},     {"Shader Aliasing", 1165, 640}};
    for (const Label& label : labels) {
        // Two text units a pixel; the baseline row and the glyphs above it.
        const int left = label.x / 2, baseline = 600 - label.y / 2;
        int lit = 0, litBefore = 0;
        for (int y = baseline - 1; y < baseline + 14; ++y) {
            for (int x = left; x < left + 80; ++x)
                lit += isWhite(picture.at(x, y));
            for (int x = left - 25; x < left - 3; ++x)
                litBefore += isWhite(picture.at(x, y));
        }
        EXPECT_GT(lit, 40) << label.text;
        EXPECT_EQ(litBefore, 0) << label.text;
    }
}

TEST_F(ScenesTest, MultisamplingSoftensDiscEdgesButNotItsFlatSectors)
{
    const Image single = stillPicture();
    release(GLFW_KEY_2);
    const Image multi = stillPicture();
    const Difference d = compare(single, multi, sceneBox(0.0f, 1.1f, 0.95f));
    EXPECT_GT(d.flatPixels, 10000);
    EXPECT_EQ(d.flatChanged, 0);
    EXPECT_GT(d.edgePixels, 500);
    // Only the pixels an edge crosses change; their untouched neighbours count as edge pixels too.
    EXPECT_GT(d.edgeChanged, d.edgePixels / 5);
}

TEST_F(ScenesTest, SampleShadingChangesShadedInteriorsButNotFlatGeometry)
{
    release(GLFW_KEY_2);
    const Image multisampled = stillPicture();
    release(GLFW_KEY_4);
    const Image supersampled = stillPicture();

    const Box shader = sceneBox(2.0f, -1.2f, 0.85f);
    const Box grass{300, 80, 500, 230};
    int shaderChanged = 0, grassChanged = 0;
    for (int y = shader.y0; y < shader.y1; ++y)
        for (int x = shader.x0; x < shader.x1; ++x)
            shaderChanged += !sameRgb(multisampled, supersampled, x, y);
    for (int y = grass.y0; y < grass.y1; ++y)
        for (int x = grass.x0; x < grass.x1; ++x)
            grassChanged += !sameRgb(multisampled, supersampled, x, y);
    const int shaderArea = (shader.x1 - shader.x0) * (shader.y1 - shader.y0);
    const int grassArea = (grass.x1 - grass.x0) * (grass.y1 - grass.y0);
    EXPECT_GT(shaderChanged, shaderArea / 4);
    EXPECT_GT(grassChanged, grassArea / 10);

    const Difference disc = compare(multisampled, supersampled, sceneBox(0.0f, 1.1f, 0.95f));
    EXPECT_GT(disc.flatPixels, 10000);
    EXPECT_EQ(disc.flatChanged, 0);
    const Difference cube = compare(multisampled, supersampled, sceneBox(-2.0f, -1.2f, 0.8f));
    EXPECT_EQ(cube.flatChanged, 0);
}

TEST_F(ScenesTest, AlphaToCoverageChangesOnlyTheFenceAndOnlyWithSeveralSamples)
{
    const Box fence = sceneBox(-2.0f, 1.1f, 1.0f);

    const Image singleOff = stillPicture();
    release(GLFW_KEY_C);
    const Image singleOn = stillPicture();
    const Difference single = compare(singleOff, singleOn, fence);
    EXPECT_EQ(single.changedOutside + single.flatChanged + single.edgeChanged, 0);

    release(GLFW_KEY_2);
    const Image multiOff = stillPicture();
    release(GLFW_KEY_C);
    const Image multiOn = stillPicture();
    const Difference multi = compare(multiOff, multiOn, fence);
    EXPECT_EQ(multi.changedOutside, 0);
    EXPECT_GT(multi.edgeChanged, 200);
}

}  // namespace
