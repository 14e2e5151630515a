// LDR-FLIP's cost: milliseconds for one 800 x 600 picture pair at 67.02
// pixels per degree (and at 30 and 134, where the kernels shrink and grow),
// and milliseconds per megapixel. The work does not depend on the content, so
// the pictures are bands of colour. Prints a Markdown table.
// Run: build/bench/flip_cost
#include <chrono>
#include <cstdio>

#include "measure/metrics/Flip.h"

namespace {

// Bands of every hue, different in the two pictures.
RGBAImage bands(int width, int height, int step)
{
    RGBAImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                picture.at(x, y)[c] = c == 3 ? 255 : uint8_t((x * step + y * (c + 1) * 3 + c * 85) % 256);
    return picture;
}

}  // namespace

int main()
{
    const int width = 800, height = 600;
    const RGBAImage test = bands(width, height, 5), reference = bands(width, height, 6);
    const double megapixels = width * height / 1e6;
    std::printf("| pixels per degree | ms per 800 x 600 pair | ms per megapixel |\n|---|---|---|\n");
    for (double ppd : {30.0, defaultPixelsPerDegree, 134.04}) {
        volatile double sink = flipMap(test, reference, ppd).mean;
        const auto start = std::chrono::steady_clock::now();
        int runs = 0;
        double elapsed = 0;
        do {
            sink = flipMap(test, reference, ppd).mean;
            ++runs;
            elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < 2000.0 || runs < 5);
        (void)sink;
        std::printf("| %.2f | %.1f | %.1f |\n", ppd, elapsed / runs, elapsed / runs / megapixels);
    }
    return 0;
}
