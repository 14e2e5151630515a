// RGBA8 pictures on the CPU side of the measuring tool, row 0 at the top as
// PNG files and the scene cells count rows. Read back from a framebuffer,
// box-filtered down from a supersampled frame, cut and written as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture() = default;
    Picture(int width, int height);

    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Colour attachment 0 of a framebuffer, flipped so that row 0 is the top.
Picture readPicture(GLuint framebuffer, int width, int height);

// Each factor x factor block averaged into one pixel (rounded): the box
// filter that brings the supersampled reference to the window size.
Picture boxFilterDown(const Picture& picture, int factor);

// The w x h block at (x, y), each pixel repeated zoom x zoom times.
Picture cutOut(const Picture& picture, int x, int y, int w, int h, int zoom);

// Copies source into target with its top-left corner at (x, y).
void paste(Picture& target, const Picture& source, int x, int y);

// The alpha channel as an opaque grey picture.
Picture alphaAsGrey(const Picture& picture);
bool alphaIsConstant(const Picture& picture);

// Writes RGB (alpha dropped); a file that can't be written fails a runtime check.
void writePng(const std::string& path, const Picture& picture);
