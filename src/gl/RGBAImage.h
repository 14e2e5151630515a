// An 8-bit RGBA picture on the CPU: read back from a framebuffer or render
// texture, loaded from an image file, saved as PNG. The one picture type of
// the program, its tests and its tools.
//
// Row order: row 0 is the bottom row, as GL stores framebuffers and
// textures, so at(x, y) counts y upwards from the bottom of the picture.
// Image files hold the top row first; load and savePNG flip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>

class GLRenderTexture;

class RGBAImage {
public:
    RGBAImage() = default;
    // Transparent black.
    RGBAImage(int width, int height);

    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }

    // Colour attachment 0 of a framebuffer (0: the window's back buffer),
    // width x height from its lower-left corner. Keeps the read framebuffer
    // binding and the pack alignment; a GL error fails a runtime check.
    static RGBAImage readFramebuffer(GLuint framebuffer, int width, int height);
    // The whole of a single-sample render texture.
    static RGBAImage readBack(const GLRenderTexture& target);
    // Level 0 of a 2D texture, at the size it has. Keeps the active unit, its
    // texture binding and the pack alignment; a GL error fails a runtime check.
    static RGBAImage readTexture(GLuint texture);

    // Decodes an image file (PNG or TGA) into this picture, through the
    // hardened reader of gl/ImageFile.h: grey becomes R = G = B and a
    // missing alpha 255. False, with a reason that
    // names the file, when it can't be read, is damaged, or has more than
    // maxDimension pixels in width or height (0: any the reader accepts, at
    // most 8192 x 8192 pixels in all); nothing is decoded before its header
    // has been checked.
    bool load(const std::string& path, std::string& reason, int maxDimension = 0);
    // The picture encoded as PNG, top row first, with 3 components (alpha
    // dropped) or 4; empty when the encoder fails.
    std::string encodePNG(int components) const;
    // Writes the picture as PNG with 3 components (alpha dropped) or 4. False
    // with the system's reason when the file can't be written whole; no
    // partial file is left behind.
    bool savePNG(const std::string& path, int components, std::string& reason) const;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height pixels, row 0 first
};
