/*
 * Works on four-byte RGBA pixels: filling, shrinking and cropping return a new picture, while
 * pasting writes into the caller's. A size that does not divide into blocks or a crop that leaves
 * the picture fails a runtime check, but a paste is clipped silently.
 */
#include "measure/metrics/ImageOperations.h"

#include <algorithm>

#include "app/Timer.h"

void setPixel(RGBAImage& image, int x, int y, Colour colour)
{
    uint8_t* pixel = image.at(x, y);
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    pixel[3] = 255;
}

RGBAImage filledImage(int width, int height, Colour colour)
{
    RGBAImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(image, x, y, colour);
    return image;
}

Colour rampThrough(const double (*stops)[3], int count, double t)
{
    const double position = std::min(t, 1.0) * double(count - 1);
    // Capped so that low + 1 is still a stop, which takes at least two stops. With three stops, t
    // = 0.75 gives position 1.5, halfway between stops 1 and 2; t = 1 gives low 1 and f 1, exactly
    // the last stop.
    const int low = std::min(int(position), count - 2);
    const double f = position - low;
    auto mix = [&](int c) { return uint8_t(stops[low][c] + (stops[low + 1][c] - stops[low][c]) * f + 0.5); };
    return {mix(0), mix(1), mix(2)};
}

RGBAImage boxFilterDown(const RGBAImage& image, int factor)
{
    RUNTIME_ASSERT(image.width % factor == 0 && image.height % factor == 0,
                   image.width << "x" << image.height << " does not divide into " << factor << "x" << factor
                               << " blocks");
    RGBAImage small(image.width / factor, image.height / factor);
    const int blockSamples = factor * factor;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            int sums[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const uint8_t* p = image.at(x * factor + dx, y * factor + dy);
                    for (int c = 0; c < 4; ++c)
                        sums[c] += p[c];
                }
            // Adding half a block before the integer division rounds to nearest: with factor 2, a
            // sum of 10 gives (10 + 2) / 4 = 3. Alpha is averaged like the colours.
            for (int c = 0; c < 4; ++c)
                small.at(x, y)[c] = uint8_t((sums[c] + blockSamples / 2) / blockSamples);
        }
    }
    return small;
}

RGBAImage cutOut(const RGBAImage& image, int x, int y, int w, int h, int zoom)
{
    RUNTIME_ASSERT(x >= 0 && y >= 0 && x + w <= image.width && y + h <= image.height,
                   "The crop " << w << "x" << h << " at (" << x << ", " << y << ") leaves the " << image.width << "x"
                               << image.height << " picture");
    RGBAImage block(w * zoom, h * zoom);
    for (int by = 0; by < block.height; ++by)
        for (int bx = 0; bx < block.width; ++bx)
            std::copy_n(image.at(x + bx / zoom, y + by / zoom), 4, block.at(bx, by));
    return block;
}

void paste(RGBAImage& target, const RGBAImage& source, int x, int y)
{
    // The source columns that land inside the target: a source 5 wide pasted at x = -2 into a
    // target 10 wide keeps columns 2 to 4, which go to target columns 0 to 2.
    const int left = std::max(0, -x), right = std::min(source.width, target.width - x);
    // Without overlap the width would be negative and wrap to a huge count in the size_t
    // conversion below.
    if (left >= right)
        return;
    for (int row = std::max(0, -y); row < std::min(source.height, target.height - y); ++row)
        std::copy_n(source.at(left, row), size_t(right - left) * 4, target.at(x + left, y + row));
}

void pasteFromTop(RGBAImage& target, const RGBAImage& source, int x, int top)
{
    // With a target 100 high, a source 30 high and top = 10, y is 60: the source fills rows 60 to
    // 89 and leaves 10 rows above it.
    paste(target, source, x, target.height - top - source.height);
}
