/*
 * Reads a whole image file into memory, recognises its format from the bytes and hands them to the
 * matching reader, with the size check and error texts the readers share. Each failure returns
 * false with a reason ready to show.
 */
#include "gl/ImageFile.h"

#include <cstring>
#include <vector>

#include "app/DataFile.h"
#include "app/Diagnostics.h"
#include "gl/ImageReaders.h"

// The final full stop is added here, so why comes without one.
std::string couldNotLoad(const ImageSource& source, const std::string& why)
{
    return "Could not load image file " + source.name + ": " + why + ".";
}

std::string truncatedImage(const ImageSource& source)
{
    return "Image file " + source.name + " ends after " + std::to_string(source.bytes.size()) +
           " bytes, before its pixels do: it is truncated.";
}

bool checkDeclaredSize(const ImageSource& source, int width, int height, int components, std::string& reason)
{
    const std::string dimensions = std::to_string(width) + " x " + std::to_string(height);
    // Tested first, so that an oversized picture is reported against the driver's limit; zero or
    // negative sizes fall through to the next test.
    if (source.maxDimension > 0 && (width > source.maxDimension || height > source.maxDimension)) {
        const std::string largest = std::to_string(source.maxDimension);
        reason = "Image file " + source.name + " is " + dimensions + " pixels; the driver's textures are at most " +
                 largest + " x " + largest + ".";
        return false;
    }
    // Widened before multiplying: 65536 x 65536 would overflow a 32-bit int. Exactly 8192 x 8192
    // passes, 8193 x 8192 does not.
    if (width <= 0 || height <= 0 || (long long)width * height > ImageFile::maxPixels || components < 1 ||
        components > 4) {
        reason = "Image file " + source.name + " declares " + dimensions + " pixels of " +
                 std::to_string(components) + " components; a picture has from 1 x 1 to " +
                 std::to_string(ImageFile::maxPixels) + " pixels (8192 x 8192) of 1 to 4 components.";
        return false;
    }
    return true;
}

// After a failure the size fields may already hold what the file declared, since readPng stores
// them before checking them.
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
    // Holds a reference to bytes, which must outlive it.
    const ImageSource source{bytes, name, maxDimension};
    if (isPng(bytes))
        return readPng(source, *this, reason);
    if (isTga(bytes))
        return readTga(source, *this, reason);
    // Only PNG and TGA files are read.
    reason = couldNotLoad(source, "unknown image type");
    return false;
}
