// TGA files, decoded by stb_image. A TGA has no checksum, so its header is
// held to the file: the pixels it describes must end where the file ends, or
// where a TGA 2.0 extension area and footer begin. A header damaged in its
// pixel depth, its image type or its size then no longer fits the file and
// is refused instead of drawn. stb_image pads a truncated file with zeros
// without a word, so every read past the end is recorded as well.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <stb_image.h>

#include "gl/ImageReaders.h"

namespace {

// stb_image gives no reason for some failures (none at all under memory pressure).
std::string stbReason()
{
    const char* reason = stbi_failure_reason();
    return reason && *reason ? std::string(reason) : std::string("no reason given");
}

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

uint32_t littleEndian32(const std::vector<unsigned char>& bytes, size_t at)
{
    return uint32_t(littleEndian16(bytes, at)) | uint32_t(littleEndian16(bytes, at + 2)) << 16;
}

const size_t tgaHeaderBytes = 18;

// Where the pixels end as stb_image reads the file: behind the 18-byte
// header, the image id, for colour-mapped images the map (behind a skip by
// the map's first-entry field, as stb_image does it), then the pixels, raw or
// in run-length packets: a count byte followed by one pixel (a run) or by
// count pixels (raw). A packet beyond the end counts as past it.
uint64_t tgaPixelsEnd(const std::vector<unsigned char>& bytes)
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

// The TGA 2.0 footer: the extension area's offset, the developer
// directory's offset, then this signature, at the very end of the file.
const size_t tgaFooterBytes = 26;
const char tgaSignature[18] = "TRUEVISION-XFILE.";
// The extension area begins with its own size, which is fixed.
const unsigned tgaExtensionBytes = 495;

// True when what follows the pixels is a TGA 2.0 footer, alone or behind
// the extension area it points to (which may be followed by the tables it
// points to in turn).
bool extensionAndFooterFollow(const std::vector<unsigned char>& bytes, uint64_t pixelsEnd)
{
    if (bytes.size() < pixelsEnd + tgaFooterBytes)
        return false;
    const size_t footer = bytes.size() - tgaFooterBytes;
    if (std::memcmp(&bytes[footer + 8], tgaSignature, sizeof(tgaSignature)) != 0)
        return false;
    const uint32_t extension = littleEndian32(bytes, footer);
    if (pixelsEnd == footer)
        return extension == 0 && littleEndian32(bytes, footer + 4) == 0;
    return extension == pixelsEnd && pixelsEnd + tgaExtensionBytes <= footer &&
           littleEndian16(bytes, size_t(pixelsEnd)) == tgaExtensionBytes;
}

}  // namespace

// stb_image reads a file as a TGA when no other format claims it. Byte 1 of
// a TGA, its colour-map type, is 0 or 1; no other format it reads has such
// a byte there (PNG 'P', JPEG 0xD8, BMP 'M', GIF 'I', PSD 'B', PIC 0x80,
// PNM '5' or '6', HDR '?').
bool isTga(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= 2 && bytes[1] <= 1;
}

bool readTga(const ImageSource& source, ImageFile& image, std::string& reason)
{
    const std::vector<unsigned char>& bytes = source.bytes;
    if (bytes.size() < tgaHeaderBytes) {
        reason = truncatedImage(source);
        return false;
    }
    if (!stbi_info_from_memory(bytes.data(), int(std::min<size_t>(bytes.size(), INT32_MAX)), &image.width,
                               &image.height, &image.components)) {
        reason = couldNotLoad(source, stbReason());
        return false;
    }
    if (!checkDeclaredSize(source, image.width, image.height, image.components, reason))
        return false;
    const uint64_t pixelsEnd = tgaPixelsEnd(bytes);
    if (pixelsEnd > bytes.size()) {
        reason = truncatedImage(source);
        return false;
    }
    if (pixelsEnd < bytes.size() && !extensionAndFooterFollow(bytes, pixelsEnd)) {
        reason = "Image file " + source.name + " has " + std::to_string(bytes.size() - pixelsEnd) +
                 " bytes after the pixels its header describes (bytes " + std::to_string(pixelsEnd) + " to " +
                 std::to_string(bytes.size() - 1) +
                 "), which are no TGA 2.0 extension area and footer: its header does not fit the file.";
        return false;
    }

    ImageBytes reader = {bytes, 0, false, NULL};
    const stbi_io_callbacks callbacks = {readImageBytes, skipImageBytes, atImageEnd};
    int decodedWidth = 0, decodedHeight = 0, decodedComponents = 0;
    image.pixels = ImageFile::Pixels(
        stbi_load_from_callbacks(&callbacks, &reader, &decodedWidth, &decodedHeight, &decodedComponents, 0),
        stbi_image_free);
    if (!image.pixels) {
        reason = couldNotLoad(source, stbReason() + (reader.readPastEnd ? "; the file ends early" : ""));
        return false;
    }
    if (reader.readPastEnd) {
        image.pixels.reset();
        reason = truncatedImage(source);
        return false;
    }
    if (decodedWidth != image.width || decodedHeight != image.height || decodedComponents != image.components) {
        image.pixels.reset();
        reason = couldNotLoad(source, "it decodes to another size than its header declares");
        return false;
    }
    return true;
}
