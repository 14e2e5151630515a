// PNG files, decoded by libpng, which verifies every chunk's CRC and the
// zlib stream's checksum, so that a flipped bit is refused instead of drawn.
// The file must end with its end chunk: bytes behind it are refused too.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "gl/ImageReaders.h"

namespace {

// libpng gives no reason for some failures.
std::string reasonOrNone(const char* reason)
{
    return reason && *reason ? std::string(reason) : std::string("no reason given");
}

// The file's bytes as libpng reads them, and the message of the error that ended a read.
struct PngSource {
    const std::vector<unsigned char>& bytes;
    size_t position;
    char message[256];
};

void pngError(png_structp png, png_const_charp message)
{
    PngSource& source = *static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source.message, sizeof(source.message), "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Warnings concern what the picture does not need (the errors that matter are made errors).
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep data, size_t length)
{
    PngSource& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source.bytes.size() - source.position)
        png_error(png, "the file ends before its last chunk does");
    std::memcpy(data, source.bytes.data() + source.position, length);
    source.position += length;
}

// The read structures of one file, destroyed with the reader.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// libpng ends a failed read with a longjmp back to the setjmp of the function
// that called it. These two functions hold nothing that needs destroying, so
// that jump skips no destructor.

// Reads the chunks up to the first pixel data and sets the decoding to 8-bit
// components: palette to RGB, grey below 8 bits to 8, transparency to alpha,
// 16 bits to their high byte (as stb_image decodes them).
bool readPngHeader(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // A damaged chunk or zlib stream ends the read, in any chunk, and so do the
    // zlib stream's checksum and an excess of pixel data, which libpng otherwise only warns about.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
    // The ancillary chunks (colour profiles, text, gamma) are skipped unread, as stb_image skips them;
    // their CRCs are still checked.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Decodes every row, then reads the chunks after them up to the end chunk.
bool readPngRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

}  // namespace

bool isPng(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool readPng(const ImageSource& source, ImageFile& image, std::string& reason)
{
    PngReader png;
    PngSource pngSource{source.bytes, 0, ""};
    png.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngSource, pngError, pngWarning);
    png.info = png.png ? png_create_info_struct(png.png) : nullptr;
    if (!png.info) {
        reason = couldNotLoad(source, "no memory for its decoder");
        return false;
    }
    png_set_read_fn(png.png, &pngSource, pngRead);
    if (!readPngHeader(png.png, png.info)) {
        reason = couldNotLoad(source, reasonOrNone(pngSource.message));
        return false;
    }
    image.width = int(png_get_image_width(png.png, png.info));
    image.height = int(png_get_image_height(png.png, png.info));
    image.components = int(png_get_channels(png.png, png.info));
    if (!checkDeclaredSize(source, image.width, image.height, image.components, reason))
        return false;

    const size_t rowBytes = png_get_rowbytes(png.png, png.info);
    if (rowBytes != size_t(image.width) * size_t(image.components)) {
        reason = couldNotLoad(source, "its rows are not of 8-bit components");
        return false;
    }
    image.pixels = ImageFile::Pixels(static_cast<unsigned char*>(std::malloc(rowBytes * size_t(image.height))),
                                     std::free);
    if (!image.pixels) {
        reason = couldNotLoad(source, "no memory for its " + std::to_string(image.width) + " x " +
                                          std::to_string(image.height) + " pixels");
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = image.pixels.get() + row * rowBytes;
    if (!readPngRows(png.png, png.info, rows.data())) {
        image.pixels.reset();
        reason = couldNotLoad(source, reasonOrNone(pngSource.message));
        return false;
    }
    // Whatever follows the end chunk is covered by no checksum and belongs to no picture.
    if (pngSource.position != source.bytes.size()) {
        image.pixels.reset();
        reason = "Image file " + source.name + " has " + std::to_string(source.bytes.size() - pngSource.position) +
                 " bytes after its end chunk (IEND), which belong to no picture: it is damaged.";
        return false;
    }
    return true;
}
