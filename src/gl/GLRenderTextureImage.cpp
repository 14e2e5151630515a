// The image-file constructor of GLRenderTexture and its PNG read-back.
#include "gl/GLRenderTexture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <stb_image.h>

#include "app/Timer.h"

// libstb exports the in-memory PNG encoder, but its header declares it only
// inside the implementation section.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes, int x, int y,
                                                int n, int* out_len);

// Maps a component count to a sized internal format and the matching upload format, one byte per
// component: 2 gives GL_RG8 with GL_RG. stb_image reports 1 to 4 components, so the default case
// stands for 4.
static void chooseImageFormat(int components, GLenum* internalFormat, GLenum* format)
{
    switch (components) {
    case 1: *internalFormat = GL_R8; *format = GL_RED; break;
    case 2: *internalFormat = GL_RG8; *format = GL_RG; break;
    case 3: *internalFormat = GL_RGB8; *format = GL_RGB; break;
    default: *internalFormat = GL_RGBA8; *format = GL_RGBA; break;
    }
}

GLRenderTexture::GLRenderTexture(const char* fileName) : bound(false)
{
    int components = 0;
    // The last argument, 0, keeps the file's own component count, so components describes the
    // layout of pixels. The decoder writes straight into the members width and height.
    stbi_uc* pixels = stbi_load(fileName, &width, &height, &components, 0);
    RUNTIME_ASSERT(pixels != NULL,
                   "Could not load image file \"" << fileName << "\": " << stbi_failure_reason() << ".");

    GLenum imageInternalFormat, imageFormat;
    chooseImageFormat(components, &imageInternalFormat, &imageFormat);
    // The upload below takes its formats from the members, so init has to come first.
    init(width, height, imageInternalFormat, imageFormat, GL_UNSIGNED_BYTE, 1, false);

    bindTexture(0);
    // Rows of 1 to 3 byte pixels need not be 4-byte aligned: upload them tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A 5-pixel RGB row is 15 bytes; at alignment 4 GL would step 16 bytes per row, skewing the
    // picture and reading past the buffer.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL has copied the pixels by now, so they are freed before the check and a failed check can't
    // leak them.
    stbi_image_free(pixels);
    RUNTIME_GL_ASSERT("Error uploading texture loaded from file");
}

bool GLRenderTexture::saveToPNG(const char* path, int components)
{
    makeCurrent();
    glReadBuffer(GL_COLOR_ATTACHMENT0);

    const size_t rowBytes = size_t(width) * size_t(components);
    std::vector<unsigned char> bottomUp(rowBytes * size_t(height));
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());

    // GL delivers the bottom row first; PNG wants the top row first.
    std::vector<unsigned char> topDown(bottomUp.size());
    for (int row = 0; row < height; ++row)
        std::copy_n(&bottomUp[rowBytes * size_t(height - 1 - row)], rowBytes, &topDown[rowBytes * size_t(row)]);

    bool saved = false;
    int length = 0;
    if (unsigned char* png = stbi_write_png_to_mem(topDown.data(), int(rowBytes), width, height, components,
                                                   &length)) {
        if (FILE* file = std::fopen(path, "wb")) {
            size_t written = std::fwrite(png, 1, size_t(length), file);
            // fclose comes first in the condition so that the file is closed even after a short
            // write. It also flushes buffered bytes, so a full disk may show only here.
            saved = std::fclose(file) == 0 && written == size_t(length);
        }
        // The encoder allocates its result with malloc, so it is the caller's to free.
        std::free(png);
    }

    release();
    return saved;
}
