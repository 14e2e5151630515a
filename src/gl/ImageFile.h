// One image file read and decoded into 8-bit components, interleaved, rows
// packed top row first, in the file's own component count (1 grey, 2 grey
// and alpha, 3 RGB, 4 RGBA): the texture files and the pictures the tools load.
//
// Nothing is decoded until the file is known to be a picture worth decoding:
// it is read by the data-file reader (a regular file within an image's size
// limit), its kind and declared size are read from its header and checked
// against the largest texture the caller can take and against the most pixels
// a picture may have. There is one reader per format, PNG and TGA
// (gl/ImageReaders.h); each holds the file to what its format can check: a
// PNG to its checksums and its end chunk, a TGA, which has no checksum, to
// the bytes its header describes, which must be the whole file (or all but a
// TGA 2.0 extension area and footer). Any other kind of file is refused.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

class ImageFile {
public:
    // The most pixels a picture may have, whatever the driver takes: 8192 x 8192.
    static constexpr long long maxPixels = 8192LL * 8192LL;

    // Reads and decodes the file. maxDimension is the largest width and height
    // the caller takes (0: only maxPixels bounds them). False, with a reason
    // that names the file, when the file can't be read or is no sound picture.
    bool load(const char* fileName, int maxDimension, std::string& reason);

    int width = 0;
    int height = 0;
    int components = 0;
    using Pixels = std::unique_ptr<unsigned char, void (*)(void*)>;
    Pixels pixels{nullptr, std::free};
};
