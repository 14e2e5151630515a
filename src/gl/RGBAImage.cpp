/*
 * Moves pictures between GL framebuffers, image files and PNG bytes through one CPU layout of four
 * bytes per pixel. Framebuffer reads arrive bottom row first and are stored as they come, while
 * load and encodePNG each turn the rows over because files start at the top. readBack only checks
 * the target and passes it to readFramebuffer, and savePNG writes out what encodePNG returns. The
 * framebuffer reads need a current GL context; loading and encoding make no GL calls.
 */
#include "gl/RGBAImage.h"

#include <algorithm>

#include <stb_image_write.h>

#include "app/OutputFile.h"
#include "app/Timer.h"
#include "gl/GLRenderTexture.h"
#include "gl/ImageFile.h"

// The byte count is worked out in size_t because int is too small for large pictures: 32768 x
// 16384 x 4 is already 2^31.
RGBAImage::RGBAImage(int width, int height)
    : width(width), height(height), rgba(size_t(width) * size_t(height) * 4, 0)
{
}

RGBAImage RGBAImage::readFramebuffer(GLuint framebuffer, int width, int height)
{
    RGBAImage image(width, height);
    GLint previousFramebuffer = 0, previousAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // GL_BACK exists only for the window's framebuffer and colour attachments only for framebuffer
    // objects; the wrong one is a GL error. The choice is stored in the framebuffer itself and
    // remains after the return.
    glReadBuffer(framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    // RGBA rows are multiples of 4 bytes, but a caller's alignment of 8 would pad a 3-pixel row
    // from 12 to 16 bytes and overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousFramebuffer));
    // Checked after the restores, so the caller's state is back in place even when the check
    // fails.
    RUNTIME_GL_ASSERT("Reading back a " << width << "x" << height << " picture from framebuffer " << framebuffer
                                        << " failed");
    return image;
}

RGBAImage RGBAImage::readBack(const GLRenderTexture& target)
{
    // GL refuses glReadPixels on a multisample framebuffer.
    RUNTIME_ASSERT(target.samples == 1,
                   "A " << target.samples << "-sample target can't be read back; resolve it first");
    return readFramebuffer(target.framebuffer, target.width, target.height);
}

bool RGBAImage::load(const std::string& path, std::string& reason, int maxDimension)
{
    ImageFile file;
    // Decoding goes into a local object, so a failed load leaves this picture as it was.
    if (!file.load(path.c_str(), maxDimension, reason))
        return false;
    *this = RGBAImage(file.width, file.height);
    // Grey to R = G = B, alpha 255 where the file has none.
    static const int channelOf[5][4] = {{0, 0, 0, -1}, {0, 0, 0, -1}, {0, 0, 0, 1}, {0, 1, 2, -1}, {0, 1, 2, 3}};
    // Each table row lists the source channel for R, G, B and A, with -1 for a constant 255. Two
    // components use {0, 0, 0, 1}: grey three times, then alpha. Row 0 is filler so that the
    // count, which ImageFile limits to 1 to 4, can be the index.
    const int* channel = channelOf[file.components];
    const size_t components = size_t(file.components);
    for (int row = 0; row < height; ++row) {
        // In a picture 4 rows high, row 0 here is read from file row 3.
        const uint8_t* in = file.pixels.get() + size_t(height - 1 - row) * size_t(width) * components;
        uint8_t* out = at(0, row);
        for (int x = 0; x < width; ++x, in += components, out += 4)
            for (int c = 0; c < 4; ++c)
                out[c] = channel[c] < 0 ? 255 : in[channel[c]];
    }
    return true;
}

// Appends rather than assigns, so the encoder may deliver its output in pieces.
static void appendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

std::string RGBAImage::encodePNG(int components) const
{
    RUNTIME_ASSERT(components == 3 || components == 4, "A PNG of " << components << " components");
    // Top row first, in the file's component count.
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * size_t(components));
    for (int row = 0; row < height; ++row) {
        uint8_t* out = &rows[size_t(height - 1 - row) * size_t(width) * size_t(components)];
        // With 3 components each step copies R, G and B and passes over the alpha byte, as at()
        // steps by whole RGBA pixels.
        for (int x = 0; x < width; ++x, out += components)
            std::copy_n(at(x, row), components, out);
    }
    std::string png;
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, components, rows.data(), width * components))
        png.clear();
    return png;
}

bool RGBAImage::savePNG(const std::string& path, int components, std::string& reason) const
{
    // The picture is encoded in full before the output is touched, so an encoder failure writes
    // nothing.
    const std::string png = encodePNG(components);
    if (png.empty()) {
        reason = "the PNG encoder failed (out of memory?)";
        return false;
    }
    return writeOutputFile(path, png, reason);
}
