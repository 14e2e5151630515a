// PNG decoding: libpng, which the image reader uses and which verifies every
// chunk's CRC and the zlib checksum, against stb_image, which verifies
// neither, on the two textures saved as PNG and on a 1600 x 1200 frame of the
// viewer. Each decode starts from the file. Prints a Markdown table.
// Run: xvfb-run -a build/bench/png_decode
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <stb_image.h>

#include "BenchSession.h"
#include "compare/GLManager.h"
#include "controls/Controls.h"
#include "gl/ImageFile.h"
#include "gl/RGBAImage.h"

namespace {

// Mean milliseconds of one decode, over about a second.
double millisecondsPer(const std::function<void()>& decode)
{
    decode();
    const auto start = std::chrono::steady_clock::now();
    int runs = 0;
    double elapsed = 0;
    do {
        decode();
        ++runs;
        elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < 1000.0 || runs < 5);
    return elapsed / runs;
}

}  // namespace

int main()
{
    bench::BenchSession session;
    GLManager& manager = session.manager;
    applyPreset(3);
    manager.renderFrame();

    std::string reason;
    struct Picture {
        const char* name;
        std::string file;
    } pictures[] = {{"grass.tga as PNG (512 x 512 RGB)", "grass.png"},
                    {"fence.tga as PNG (512 x 512 RGBA)", "fence.png"},
                    {"a 1600 x 1200 frame (RGB)", "frame.png"}};
    RGBAImage grass, fence;
    if (!grass.load("textures/grass.tga", reason) || !grass.savePNG("grass.png", 3, reason) ||
        !fence.load("textures/fence.tga", reason) || !fence.savePNG("fence.png", 4, reason) ||
        !RGBAImage::readBack(*manager.resolveBuffer).savePNG("frame.png", 3, reason)) {
        std::fprintf(stderr, "png_decode: %s\n", reason.c_str());
        return 1;
    }

    std::printf("\n| picture | stb_image ms | libpng (image reader) ms |\n|---|---|---|\n");
    for (const Picture& picture : pictures) {
        const double stb = millisecondsPer([&] {
            int w, h, c;
            stbi_image_free(stbi_load(picture.file.c_str(), &w, &h, &c, 0));
        });
        const double libpng = millisecondsPer([&] {
            ImageFile image;
            if (!image.load(picture.file.c_str(), 0, reason))
                std::fprintf(stderr, "png_decode: %s\n", reason.c_str());
        });
        std::printf("| %s | %.2f | %.2f |\n", picture.name, stb, libpng);
    }
    return 0;
}
