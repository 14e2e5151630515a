#include "gl/ImageFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include <stb_image.h>

#include "app/ReadOnlyFile.h"
#include "app/Timer.h"

namespace {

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

// The bytes a TGA that stb_image decoded occupies as stb_image reads it: the
// 18-byte header, the image id, for colour-mapped images the map (behind a
// skip by the map's first-entry field, as stb_image does it), then the
// pixels, raw or in run-length packets: a count byte followed by one pixel
// (a run) or by count pixels (raw). A packet beyond the end counts as past it.
uint64_t tgaDescribedBytes(const std::vector<unsigned char>& bytes)
{
    const uint64_t pixelCount = uint64_t(littleEndian16(bytes, 12)) * littleEndian16(bytes, 14);
    const unsigned pixelBytes = (bytes[16] + 7u) / 8u;
    uint64_t position = 18 + uint64_t(bytes[0]);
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

// A TGA 2.0 file ends in a footer, which may follow further data areas.
bool hasTgaFooter(const std::vector<unsigned char>& bytes)
{
    static const char signature[18] = "TRUEVISION-XFILE.";
    return bytes.size() >= 18 + 26 && std::memcmp(bytes.data() + bytes.size() - 18, signature, 18) == 0;
}

}  // namespace

ImageFile::ImageFile(const char* fileName) : width(0), height(0), components(0), pixels(NULL, stbi_image_free)
{
    ReadOnlyFile file(fileName);
    RUNTIME_ASSERT(file.isOpen(), "Could not open image file \"" << fileName << "\": " << file.openFailure() << ".");
    const int64_t size = file.size();
    RUNTIME_ASSERT(size <= INT_MAX, "Image file \"" << fileName << "\" holds " << size << " bytes; files over "
                                                    << INT_MAX << " bytes are not read.");
    std::vector<unsigned char> bytes(size_t(size), 0);
    file.readExactly(bytes.data(), bytes.size());

    ImageBytes reader = {bytes, 0, false, NULL};
    const stbi_io_callbacks callbacks = {readImageBytes, skipImageBytes, atImageEnd};
    pixels.reset(stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &components, 0));
    RUNTIME_ASSERT(pixels != NULL, "Could not load image file \"" << fileName << "\": " << stbi_failure_reason()
                                                                  << (reader.readPastEnd ? "; the file ends early" : "")
                                                                  << ".");
    RUNTIME_ASSERT(!reader.readPastEnd, "Image file \"" << fileName << "\" ends after " << size
                                                        << " bytes, before its pixels do: it is truncated.");
    if (readAsTga(bytes)) {
        const uint64_t described = tgaDescribedBytes(bytes);
        RUNTIME_ASSERT(described == bytes.size() || (described < bytes.size() && hasTgaFooter(bytes)),
                       "Image file \"" << fileName << "\" holds " << size << " bytes, but its TGA header ("
                                       << width << " x " << height << ", " << int(bytes[16]) << " bits per pixel"
                                       << (bytes[2] >= 8 ? ", run-length encoded" : "") << ") describes "
                                       << described << ": the header does not match the pixels.");
    }
}
