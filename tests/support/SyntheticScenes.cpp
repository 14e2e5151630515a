/*
 * Draws small test pictures with GL and measures how far a post-processed picture lies from a
 * supersampled one. Each shape is a closure that render runs at scale 1 for the input and at scale
 * 4 for the reference, which boxFilter then averages down to the input's size. postProcess takes
 * an input through an AAManager, and the measuring functions compare the results, using flatPixels
 * of the reference to sort the pixels. Drawing and post-processing need a current GL context.
 * Compared images must share the reference's size, since its width and height drive the loops.
 */
#include "support/SyntheticScenes.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace testing_support {

namespace {

const double pi = 3.14159265358979323846;
const int supersampling = 4;  // 4 x 4 = 16 samples per reference pixel

// Channels run from 0 to 255, like the bytes read back, and are scaled to 0-1 only in setColour.
struct Colour {
    float r, g, b;
};

const Colour darkGrey = {40, 40, 40};
const Colour lightGrey = {215, 215, 215};
const Colour nearBlack = {20, 20, 20};
const Colour nearWhite = {235, 235, 235};
const Colour deepBlue = {30, 60, 150};
const Colour paleYellow = {240, 220, 160};

// glColor3f also sets alpha to 1, which keeps the shapes opaque and lets the texture alone decide
// wireMesh's alpha test.
void setColour(const Colour& c) { glColor3f(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f); }

// Geometry is given in the pixel units of the 128 x 128 picture.
typedef std::function<void()> Drawing;

Drawing rotatedSquare(double degrees, const Colour& colour)
{
    // Captures by value, because the closure runs after this function has returned and its
    // reference parameter may be gone.
    return [=] {
        const double angle = degrees * pi / 180, half = 36, cx = 64.3, cy = 63.7;
        setColour(colour);
        glBegin(GL_QUADS);
        for (int corner = 0; corner < 4; ++corner) {
            // Corners lie 45 degrees off the side directions, at half the diagonal. At 0 degrees
            // corner 0 is (64.3 + 36, 63.7 + 36) = (100.3, 99.7), so the sides are 72 pixels long.
            const double a = angle + pi / 4 + corner * pi / 2, r = half * std::sqrt(2.0);
            glVertex2d(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        glEnd();
    };
}

Drawing disc(const Colour& colour)
{
    return [=] {
        const double cx = 64.2, cy = 63.6, radius = 44;
        // With 512 segments the polygon strays less than 0.001 pixel from the true circle, far
        // below the reference's sample spacing of 0.25.
        const int segments = 512;
        setColour(colour);
        glBegin(GL_TRIANGLE_FAN);
        glVertex2d(cx, cy);
        // Runs to i == segments to repeat the first rim point; without it the fan would lack its
        // last wedge.
        for (int i = 0; i <= segments; ++i) {
            const double a = 2 * pi * i / segments;
            glVertex2d(cx + radius * std::cos(a), cy + radius * std::sin(a));
        }
        glEnd();
    };
}

// A band of the given width through (64, 60) across the whole picture.
Drawing thinLine(double degrees, double width, const Colour& colour)
{
    return [=] {
        const double a = degrees * pi / 180, dx = std::cos(a), dy = std::sin(a);
        // (nx, ny) is half the width along the normal. The farthest picture corner is about 93.4
        // pixels from (64, 60), so a reach of 100 keeps both ends of the band outside the picture
        // at any angle.
        const double nx = -dy * width / 2, ny = dx * width / 2, reach = 100;
        const double cx = 64, cy = 60;
        setColour(colour);
        glBegin(GL_QUADS);
        glVertex2d(cx - reach * dx - nx, cy - reach * dy - ny);
        glVertex2d(cx + reach * dx - nx, cy + reach * dy - ny);
        glVertex2d(cx + reach * dx + nx, cy + reach * dy + ny);
        glVertex2d(cx - reach * dx + nx, cy - reach * dy + ny);
        glEnd();
    };
}

// Bands of the given width through (64, y) for each y in `heights`, all at
// one angle: lines one pixel wide, or narrower ones that alias into dashes.
Drawing parallelLines(double degrees, double width, std::vector<double> heights, const Colour& colour)
{
    return [=] {
        const double a = degrees * pi / 180, dx = std::cos(a), dy = std::sin(a);
        // Here the reach suffices because the angles are small: at 9 degrees it spans 100 * cos(9)
        // = 98.8 pixels to either side of x = 64, beyond both borders. A steep angle with a centre
        // near the top or bottom could show a line's end.
        const double nx = -dy * width / 2, ny = dx * width / 2, reach = 100;
        setColour(colour);
        glBegin(GL_QUADS);
        for (double cy : heights) {
            glVertex2d(64 - reach * dx - nx, cy - reach * dy - ny);
            glVertex2d(64 + reach * dx - nx, cy + reach * dy - ny);
            glVertex2d(64 + reach * dx + nx, cy + reach * dy + ny);
            glVertex2d(64 - reach * dx + nx, cy - reach * dy + ny);
        }
        glEnd();
    };
}

// A fence of thin wires: a texture whose texels are opaque only on one row
// and one column, repeated over a quad turned by `degrees` with cells of
// `cell` pixels, drawn through the alpha test, so that the holes between the
// wires show the background.
Drawing wireMesh(double degrees, double cell, const Colour& colour)
{
    return [=] {
        const int texels = 16;
        std::vector<unsigned char> rgba(texels * texels * 4);
        for (int y = 0; y < texels; ++y)
            for (int x = 0; x < texels; ++x) {
                unsigned char* t = &rgba[size_t(y * texels + x) * 4];
                // White everywhere, also in the holes, so that filtering between texels changes
                // only alpha and the wires keep the pure drawing colour.
                t[0] = t[1] = t[2] = 255;
                t[3] = x == 0 || y == 0 ? 255 : 0;
            }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texels, texels, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL's default minifying filter needs mipmaps. With only level 0 uploaded the texture
        // would be incomplete and the mesh wouldn't be drawn from it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_ALPHA_TEST);
        // Linear filtering takes alpha from 1 at a wire texel's centre to 0 at its neighbour's, so
        // it passes 0.5 half a texel to each side. A wire is thus one texel wide: cell / 16, or
        // 1.2 pixels for a cell of 19.2.
        glAlphaFunc(GL_GEQUAL, 0.5f);
        setColour(colour);

        // Texture coordinates of a picture point: its position turned back
        // by the angle, in cells.
        const double a = degrees * pi / 180, c = std::cos(a), s = std::sin(a);
        // The quad always covers the whole picture; only the texture coordinates turn.
        const double corners[4][2] = {{0, 0}, {128, 0}, {128, 128}, {0, 128}};
        glBegin(GL_QUADS);
        for (const auto& corner : corners) {
            const double x = corner[0] - 64.3, y = corner[1] - 63.6;
            // For 33 degrees and a cell of 19.2, corner (128, 0) has x = 63.7, y = -63.6 and gets
            // about (0.98, -4.59). Such values outside 0-1 need the GL_REPEAT wrapping.
            glTexCoord2d((c * x + s * y) / cell, (-s * x + c * y) / cell);
            glVertex2d(corner[0], corner[1]);
        }
        glEnd();

        glDisable(GL_ALPHA_TEST);
        glDisable(GL_TEXTURE_2D);
        // render saves the enable flags and the alpha function but not texture bindings, so the
        // texture is unbound here.
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
    };
}

// Background below the line through (64.3, 63.6) rising at `degrees`, the
// colour above it: near 45 degrees a staircase of one-pixel steps.
Drawing halfPlane(double degrees, const Colour& colour)
{
    return [=] {
        const double a = degrees * pi / 180, dx = std::cos(a), dy = std::sin(a), reach = 200;
        const double cx = 64.3, cy = 63.6;
        setColour(colour);
        glBegin(GL_QUADS);
        glVertex2d(cx - reach * dx, cy - reach * dy);
        glVertex2d(cx + reach * dx, cy + reach * dy);
        // The far side is the line shifted by 200 along its left normal (-dy, dx). No picture
        // point is more than about 91 pixels from the centre, so the quad covers everything above
        // the line.
        glVertex2d(cx + reach * dx - reach * dy, cy + reach * dy + reach * dx);
        glVertex2d(cx - reach * dx - reach * dy, cy - reach * dy + reach * dx);
        glEnd();
    };
}

// Draws background and shape at `scale` pixels per picture pixel, one
// sample per pixel, and reads the result back.
Image render(const Colour& background, const Drawing& shape, int scale)
{
    const int size = syntheticSceneSize * scale;
    std::unique_ptr<GLRenderTexture> target(
        new GLRenderTexture(size, size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false));
    // Covers the enables, colours, clear colour and viewport changed below. Matrices aren't part
    // of the attribute stack and are pushed on their own.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The projection stays in picture units at every scale and only the viewport grows, so both
    // renderings share their geometry: x = 64.3 falls at 64.3 in the input and at 257.2 at scale
    // 4.
    glOrtho(0, syntheticSceneSize, 0, syntheticSceneSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // With sRGB encoding on, GL could alter the written levels, and boxFilter would then average
    // encoded values.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_POLYGON_SMOOTH);
    // The attribute stack doesn't hold the current program, so program 0 stays in use after
    // render.
    glUseProgramObjectARB(0);

    target->makeCurrent();
    glViewport(0, 0, size, size);
    glClearColor(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    shape();
    Image image = readTarget(target.get());
    target->release();

    // The matrix mode itself isn't saved, so it is GL_MODELVIEW on return.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return image;
}

// Each output pixel is the rounded mean of a factor x factor block.
Image boxFilter(const Image& fine, int factor)
{
    Image coarse;
    // Integer division drops columns and rows that don't fill a whole block; 512 / 4 leaves none
    // over.
    coarse.width = fine.width / factor;
    coarse.height = fine.height / factor;
    coarse.rgba.resize(size_t(coarse.width) * size_t(coarse.height) * 4);
    const int count = factor * factor;
    for (int y = 0; y < coarse.height; ++y)
        for (int x = 0; x < coarse.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int j = 0; j < factor; ++j)
                    for (int i = 0; i < factor; ++i)
                        sum += fine.at(x * factor + i, y * factor + j)[c];
                // Adding half the count rounds to nearest. Six samples of 235 and ten of 20 sum to
                // 1610, a mean of 100.6: (1610 + 8) / 16 gives 101, where plain division would
                // give 100.
                coarse.at(x, y)[c] = uint8_t((sum + count / 2) / count);
            }
    return coarse;
}

SyntheticScene scene(const std::string& name, const Colour& background, const Drawing& shape,
                     SceneKind kind = solidShapes)
{
    SyntheticScene s;
    s.name = name;
    s.kind = kind;
    s.input = render(background, shape, 1);
    s.reference = boxFilter(render(background, shape, supersampling), supersampling);
    return s;
}

// Alpha is left out, as it is in the error measures.
bool sameColour(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

}  // namespace

std::vector<SyntheticScene> syntheticScenes()
{
    // All scenes are drawn anew on each call. The staircase edge rises at 43 degrees, about 0.93
    // pixels per column, so roughly every fifteenth column has no step.
    return {
        scene("square 3", lightGrey, rotatedSquare(3, darkGrey)),
        scene("square 30", paleYellow, rotatedSquare(30, deepBlue)),
        scene("square 45", darkGrey, rotatedSquare(45, lightGrey)),
        scene("disc", nearBlack, disc(nearWhite)),
        scene("line", nearWhite, thinLine(6, 1.5, nearBlack)),
        scene("thin lines", nearWhite, parallelLines(6, 1.0, {30, 60, 90}, nearBlack), thinFeatures),
        scene("dashes", deepBlue, parallelLines(9, 0.45, {25, 50, 75, 100}, nearWhite), thinFeatures),
        scene("wire mesh", darkGrey, wireMesh(33, 19.2, paleYellow), thinFeatures),
        scene("staircase 45", lightGrey, halfPlane(43, deepBlue)),
    };
}

std::vector<bool> flatPixels(const Image& reference)
{
    std::vector<bool> flat(size_t(reference.width) * size_t(reference.height));
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            // One level of difference in one channel is enough to end this. A straight vertical
            // edge between columns 9 and 10 makes both columns edge pixels, and columns 8 and 11
            // stay flat.
            bool uniform = true;
            for (int j = -1; j <= 1 && uniform; ++j)
                for (int i = -1; i <= 1 && uniform; ++i) {
                    // Clamping makes a border pixel stand in for its missing neighbours, so the
                    // picture's border alone never counts as an edge.
                    const int nx = std::min(std::max(x + i, 0), reference.width - 1);
                    const int ny = std::min(std::max(y + j, 0), reference.height - 1);
                    uniform = sameColour(reference.at(nx, ny), reference.at(x, y));
                }
            flat[size_t(y) * size_t(reference.width) + size_t(x)] = uniform;
        }
    return flat;
}

SceneError measureError(const Image& output, const Image& reference)
{
    const std::vector<bool> flat = flatPixels(reference);
    double edgeSum = 0, flatSum = 0;
    SceneError error;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            double difference = 0;
            for (int c = 0; c < 3; ++c)
                difference += std::abs(int(output.at(x, y)[c]) - int(reference.at(x, y)[c]));
            // Differences of 3, 0 and 6 in R, G and B count as 3 for this pixel.
            difference /= 3;
            if (flat[size_t(y) * size_t(reference.width) + size_t(x)]) {
                flatSum += difference;
                ++error.flatPixels;
            } else {
                edgeSum += difference;
                ++error.edgePixels;
            }
        }
    // Without pixels of a kind its mean is 0 instead of a division by zero, so check the counts
    // before reading 0 as a perfect match.
    error.edge = error.edgePixels ? edgeSum / error.edgePixels : 0;
    error.flat = error.flatPixels ? flatSum / error.flatPixels : 0;
    return error;
}

int largestFlatDifference(const Image& a, const Image& b, const Image& reference)
{
    // The reference only selects the pixels; its colours aren't compared with a or b. Without flat
    // pixels the result is 0.
    const std::vector<bool> flat = flatPixels(reference);
    int largest = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
            if (flat[size_t(y) * size_t(reference.width) + size_t(x)])
                for (int c = 0; c < 3; ++c)
                    largest = std::max(largest, std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])));
    return largest;
}

Image postProcess(AAManager& manager, const Image& input)
{
    std::unique_ptr<GLRenderTexture> source(newTargetFromImage(input));
    std::unique_ptr<GLRenderTexture> target(
        new GLRenderTexture(input.width, input.height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false));
    // Comes after newTargetFromImage, which binds a texture and so changes GL state, and directly
    // before the pass that relies on it.
    setPostProcessState(input.width, input.height);
    manager.apply(source.get(), target.get());
    // The pixels are copied out before both targets are destroyed on return.
    return readTarget(target.get());
}

Image postProcess(PPAAMode mode, const Image& input, int frames)
{
    // One manager serves all frames, so whatever a mode carries over from one frame reaches the
    // next. A new manager per call keeps runs apart.
    AAManager manager(input.width, input.height);
    manager.mode = mode;
    Image output;
    // Every frame gets the same input, like a still scene. With frames at 0 or below nothing runs
    // and a default-constructed Image is returned.
    for (int frame = 0; frame < frames; ++frame)
        output = postProcess(manager, input);
    return output;
}

}  // namespace testing_support
