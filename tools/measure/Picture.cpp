/*
 * Moves pixels between a framebuffer, tightly packed RGBA8 pictures in memory and PNG files.
 * readPicture turns OpenGL's row order around once, so the other functions can count rows from the
 * top without caring where a picture came from. Apart from paste, which changes its target in
 * place, the picture operations return new pictures and leave their source as it was. Blocks and
 * positions are not clipped, so callers must keep them inside the picture.
 */
#include "Picture.h"

#include <algorithm>

#include <stb_image_write.h>

#include "app/Timer.h"

Picture::Picture(int width, int height)
    : width(width), height(height), rgba(size_t(width) * size_t(height) * 4, 0)
{
}

Picture readPicture(GLuint framebuffer, int width, int height)
{
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, framebuffer);
    // Framebuffer 0 is the window's and has no colour attachments, so its back buffer is read.
    glReadBuffer(framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The read binding is left at 0, not at whatever was bound before the call.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, 0);
    RUNTIME_GL_ASSERT("Reading back a " << width << "x" << height << " framebuffer failed");

    Picture picture(width, height);
    const size_t rowBytes = size_t(width) * 4;
    // OpenGL delivers the bottom row first: at a height of 3, row 0 of the picture is copied from
    // row 2 of the buffer.
    for (int row = 0; row < height; ++row)
        std::copy_n(&bottomUp[rowBytes * size_t(height - 1 - row)], rowBytes, picture.at(0, row));
    return picture;
}

Picture boxFilterDown(const Picture& picture, int factor)
{
    RUNTIME_ASSERT(picture.width % factor == 0 && picture.height % factor == 0,
                   picture.width << "x" << picture.height << " does not divide into " << factor << "x"
                                 << factor << " blocks");
    Picture small(picture.width / factor, picture.height / factor);
    const int blockSamples = factor * factor;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            int sums[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const uint8_t* p = picture.at(x * factor + dx, y * factor + dy);
                    for (int c = 0; c < 4; ++c)
                        sums[c] += p[c];
                }
            // Adding half the divisor rounds to nearest: for a factor of 2, a sum of 10 gives (10
            // + 2) / 4 = 3, where plain division would give 2. Alpha is averaged like the colours.
            for (int c = 0; c < 4; ++c)
                small.at(x, y)[c] = uint8_t((sums[c] + blockSamples / 2) / blockSamples);
        }
    }
    return small;
}

Picture cutOut(const Picture& picture, int x, int y, int w, int h, int zoom)
{
    Picture block(w * zoom, h * zoom);
    // Integer division does the repeating: at zoom 3, block columns 0 to 2 all read source column
    // x, and 3 to 5 read x + 1.
    for (int by = 0; by < block.height; ++by)
        for (int bx = 0; bx < block.width; ++bx)
            std::copy_n(picture.at(x + bx / zoom, y + by / zoom), 4, block.at(bx, by));
    return block;
}

void paste(Picture& target, const Picture& source, int x, int y)
{
    for (int row = 0; row < source.height; ++row)
        std::copy_n(source.at(0, row), size_t(source.width) * 4, target.at(x, y + row));
}

Picture alphaAsGrey(const Picture& picture)
{
    Picture grey(picture.width, picture.height);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        std::fill_n(&grey.rgba[i], 3, picture.rgba[i + 3]);
        grey.rgba[i + 3] = 255;
    }
    return grey;
}

bool alphaIsConstant(const Picture& picture)
{
    // Index 7 is the second pixel's alpha, compared with the first's at index 3. An empty or
    // one-pixel picture skips the loop and counts as constant.
    for (size_t i = 7; i < picture.rgba.size(); i += 4)
        if (picture.rgba[i] != picture.rgba[3])
            return false;
    return true;
}

void writePng(const std::string& path, const Picture& picture)
{
    // The rows are packed without padding, which the stride of three bytes per pixel passed below
    // must match.
    std::vector<uint8_t> rgb(size_t(picture.width) * size_t(picture.height) * 3);
    for (size_t i = 0, j = 0; i < picture.rgba.size(); i += 4, j += 3)
        std::copy_n(&picture.rgba[i], 3, &rgb[j]);
    const int written =
        stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3);
    RUNTIME_ASSERT(written != 0, "Could not write " << path);
}
