#include "gl/ImageFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>
#include <stb_image.h>

#include "app/DataFile.h"
#include "app/Diagnostics.h"

namespace {

// stb_image and libpng give no reason for some failures (stb_image none at all under memory pressure).
std::string reasonOrNone(const char* reason)
{
    return reason && *reason ? std::string(reason) : std::string("no reason given");
}

// ---- PNG, by libpng --------------------------------------------------------

bool isPng(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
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

// ---- TGA and the other kinds stb_image reads ---------------------------------

// The file's bytes as stb_image reads them through its callbacks, noting
// every read past the end.
struct ImageBytes {
    const std::vector<unsigned char>& bytes;
    size_t position;
    bool readPastEnd;
    // stb_image's own buffer, which it refills ahead of need: a short
    // refill is the normal end of a file, an empty one is not.
    const char* readAheadBuffer;
};

int readImageBytes(void* user, char* data, int size)
{
    ImageBytes& file = *static_cast<ImageBytes*>(user);
    if (!file.readAheadBuffer)
        file.readAheadBuffer = data; // the first read fills stb_image's buffer
    const size_t count = std::min(size_t(size), file.bytes.size() - file.position);
    if (count > 0) // an empty file has no bytes to copy from
        std::memcpy(data, &file.bytes[file.position], count);
    file.position += count;
    if (count < size_t(size) && (count == 0 || data != file.readAheadBuffer))
        file.readPastEnd = true;
    return int(count);
}

// stb_image skips ahead with a positive count and steps back with a negative one.
void skipImageBytes(void* user, int count)
{
    ImageBytes& file = *static_cast<ImageBytes*>(user);
    if (count < 0) {
        file.position -= std::min(size_t(-int64_t(count)), file.position);
    } else if (size_t(count) > file.bytes.size() - file.position) {
        file.readPastEnd = true;
        file.position = file.bytes.size();
    } else {
        file.position += size_t(count);
    }
}

int atImageEnd(void* user)
{
    const ImageBytes& file = *static_cast<const ImageBytes*>(user);
    return file.position >= file.bytes.size();
}

unsigned littleEndian16(const std::vector<unsigned char>& bytes, size_t at)
{
    return unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8;
}

// stb_image reads a file as a TGA when no other format claims it. Byte 1 of
// a TGA, its colour-map type, is 0 or 1; no other format it reads has such
// a byte there (PNG 'P', JPEG 0xD8, BMP 'M', GIF 'I', PSD 'B', PIC 0x80,
// PNM '5' or '6', HDR '?').
bool readAsTga(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= 2 && bytes[1] <= 1;
}

const size_t tgaHeaderBytes = 18;

// The bytes a TGA occupies as stb_image reads it: the 18-byte header, the
// image id, for colour-mapped images the map (behind a skip by the map's
// first-entry field, as stb_image does it), then the pixels, raw or in
// run-length packets: a count byte followed by one pixel (a run) or by count
// pixels (raw). A packet beyond the end counts as past it.
uint64_t tgaDescribedBytes(const std::vector<unsigned char>& bytes)
{
    const uint64_t pixelCount = uint64_t(littleEndian16(bytes, 12)) * littleEndian16(bytes, 14);
    const unsigned pixelBytes = (bytes[16] + 7u) / 8u;
    uint64_t position = tgaHeaderBytes + uint64_t(bytes[0]);
    if (bytes[1] == 1)
        position += littleEndian16(bytes, 3) + uint64_t(littleEndian16(bytes, 5)) * ((bytes[7] + 7u) / 8u);
    if (bytes[2] < 8)
        return position + pixelCount * pixelBytes;
    for (uint64_t pixel = 0; pixel < pixelCount;) {
        if (position >= bytes.size())
            return position + 1;
        const unsigned packet = bytes[position++];
        const uint64_t count = std::min<uint64_t>((packet & 127u) + 1, pixelCount - pixel);
        position += (packet & 128u) ? pixelBytes : count * pixelBytes;
        pixel += count;
    }
    return position;
}

}  // namespace

bool ImageFile::load(const char* fileName, int maxDimension, std::string& reason)
{
    const std::string name = "\"" + escapeControlBytes(fileName) + "\"";
    int openError = 0;
    const std::unique_ptr<DataFile> file = DataFile::open(fileName, DataKind::image, openError);
    if (file == NULL) {
        reason = "Could not open image file " + name + ": " + std::strerror(openError) + ".";
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!file->readAll(bytes, reason))
        return false;
    const std::string size = std::to_string(bytes.size());
    const std::string cannotLoad = "Could not load image file " + name + ": ";
    const std::string truncated =
        "Image file " + name + " ends after " + size + " bytes, before its pixels do: it is truncated.";

    // The kind and the declared size, before any pixel is decoded.
    PngReader png;
    PngSource pngSource{bytes, 0, ""};
    const bool pngFile = isPng(bytes);
    const bool tga = !pngFile && readAsTga(bytes);
    if (tga && bytes.size() < tgaHeaderBytes) {
        reason = truncated;
        return false;
    }
    if (pngFile) {
        png.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngSource, pngError, pngWarning);
        png.info = png.png ? png_create_info_struct(png.png) : nullptr;
        if (!png.info) {
            reason = cannotLoad + "no memory for its decoder.";
            return false;
        }
        png_set_read_fn(png.png, &pngSource, pngRead);
        if (!readPngHeader(png.png, png.info)) {
            reason = cannotLoad + reasonOrNone(pngSource.message) + ".";
            return false;
        }
        width = int(png_get_image_width(png.png, png.info));
        height = int(png_get_image_height(png.png, png.info));
        components = int(png_get_channels(png.png, png.info));
    } else if (!stbi_info_from_memory(bytes.data(), int(std::min<size_t>(bytes.size(), INT32_MAX)), &width, &height,
                                      &components)) {
        reason = cannotLoad + reasonOrNone(stbi_failure_reason()) + ".";
        return false;
    }
    const std::string dimensions = std::to_string(width) + " x " + std::to_string(height);
    if (maxDimension > 0 && (width > maxDimension || height > maxDimension)) {
        const std::string largest = std::to_string(maxDimension);
        reason = "Image file " + name + " is " + dimensions + " pixels; the driver's textures are at most " +
                 largest + " x " + largest + ".";
        return false;
    }
    if (width <= 0 || height <= 0 || (long long)width * height > maxPixels || components < 1 || components > 4) {
        reason = "Image file " + name + " declares " + dimensions + " pixels of " + std::to_string(components) +
                 " components; a picture has from 1 x 1 to " + std::to_string(maxPixels) +
                 " pixels (8192 x 8192) of 1 to 4 components.";
        return false;
    }
    if (tga && tgaDescribedBytes(bytes) > bytes.size()) {
        reason = truncated;
        return false;
    }

    if (pngFile) {
        const size_t rowBytes = png_get_rowbytes(png.png, png.info);
        if (rowBytes != size_t(width) * size_t(components)) {
            reason = cannotLoad + "its rows are not of 8-bit components.";
            return false;
        }
        pixels = decltype(pixels)(static_cast<unsigned char*>(std::malloc(rowBytes * size_t(height))), std::free);
        if (!pixels) {
            reason = cannotLoad + "no memory for its " + dimensions + " pixels.";
            return false;
        }
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (size_t row = 0; row < rows.size(); ++row)
            rows[row] = pixels.get() + row * rowBytes;
        if (!readPngRows(png.png, png.info, rows.data())) {
            pixels.reset();
            reason = cannotLoad + reasonOrNone(pngSource.message) + ".";
            return false;
        }
        return true;
    }

    ImageBytes reader = {bytes, 0, false, NULL};
    const stbi_io_callbacks callbacks = {readImageBytes, skipImageBytes, atImageEnd};
    int decodedWidth = 0, decodedHeight = 0, decodedComponents = 0;
    pixels = decltype(pixels)(
        stbi_load_from_callbacks(&callbacks, &reader, &decodedWidth, &decodedHeight, &decodedComponents, 0),
        stbi_image_free);
    if (!pixels) {
        reason = cannotLoad + reasonOrNone(stbi_failure_reason()) + (reader.readPastEnd ? "; the file ends early" : "") +
                 ".";
        return false;
    }
    if (reader.readPastEnd) {
        pixels.reset();
        reason = truncated;
        return false;
    }
    if (decodedWidth != width || decodedHeight != height || decodedComponents != components) {
        pixels.reset();
        reason = cannotLoad + "it decodes to another size than its header declares.";
        return false;
    }
    return true;
}
