// Generates the two test textures of the aliasing scenes:
//   textures/fence.tga  512 x 512 RGBA: a diagonal wire mesh, alpha 255 on
//                       the thin wires and 0 in the holes, for alpha-test aliasing;
//   textures/grass.tga  512 x 512 RGB: dense blades over fine noise, high
//                       frequencies that shimmer when minified without mipmaps.
// Usage: make_textures OUTPUT_DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

static const int size = 512;

// Small deterministic generator, so the textures are the same on every machine.
static uint32_t nextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

static std::vector<unsigned char> makeFence()
{
    std::vector<unsigned char> pixels(size * size * 4);
    const float cell = 64.0f;        // wire spacing in texels, along each diagonal
    const float halfWire = 2.5f;     // wire half width in texels
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance to the nearest wire of each diagonal family (period fits 512).
            float a = std::fmod(float(x + y), cell);
            float b = std::fmod(float(x - y + size), cell);
            float da = std::fmin(a, cell - a) / std::sqrt(2.0f);
            float db = std::fmin(b, cell - b) / std::sqrt(2.0f);
            bool wire = da < halfWire || db < halfWire;
            unsigned char* p = &pixels[(y * size + x) * 4];
            // Galvanised grey, a little darker towards the wire edges.
            float shade = wire ? 0.55f + 0.35f * (1.0f - std::fmin(da, db) / halfWire) : 0.0f;
            p[0] = p[1] = p[2] = (unsigned char)(shade * 255.0f);
            p[3] = wire ? 255 : 0;
        }
    return pixels;
}

static std::vector<unsigned char> makeGrass()
{
    std::vector<float> green(size * size), light(size * size);
    uint32_t state = 0x9E3779B9u;
    for (int i = 0; i < size * size; ++i) {
        green[i] = 0.35f + 0.25f * float(nextRandom(state) % 1000) / 1000.0f;
        light[i] = 0.6f + 0.4f * float(nextRandom(state) % 1000) / 1000.0f;
    }
    // Blades: thin bright slanted strokes, each a few texels wide and 10 to 40 long.
    for (int blade = 0; blade < 6000; ++blade) {
        float x = float(nextRandom(state) % size), y = float(nextRandom(state) % size);
        float length = 10.0f + float(nextRandom(state) % 30);
        float slant = (float(nextRandom(state) % 1000) / 1000.0f - 0.5f) * 0.8f;
        float brightness = 0.6f + 0.4f * float(nextRandom(state) % 1000) / 1000.0f;
        for (float s = 0.0f; s < length; s += 0.5f) {
            int px = (int(x + slant * s) % size + size) % size;
            int py = (int(y - s) % size + size) % size;
            light[py * size + px] = brightness * (1.0f - 0.5f * s / length) + 0.4f;
            green[py * size + px] = 0.75f;
        }
    }
    std::vector<unsigned char> pixels(size * size * 3);
    for (int i = 0; i < size * size; ++i) {
        float l = std::fmin(light[i], 1.3f);
        pixels[i * 3 + 0] = (unsigned char)std::fmin(255.0f, 255.0f * 0.25f * l);
        pixels[i * 3 + 1] = (unsigned char)std::fmin(255.0f, 255.0f * green[i] * l);
        pixels[i * 3 + 2] = (unsigned char)std::fmin(255.0f, 255.0f * 0.10f * l);
    }
    return pixels;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<unsigned char> fence = makeFence(), grass = makeGrass();
    // Uncompressed TGA, top row first.
    stbi_write_tga_with_rle = 0;
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_tga((dir + "/fence.tga").c_str(), size, size, 4, fence.data()) ||
        !stbi_write_tga((dir + "/grass.tga").c_str(), size, size, 3, grass.data())) {
        std::fprintf(stderr, "make_textures: could not write the textures into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
