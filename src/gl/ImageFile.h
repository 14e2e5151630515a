// An image file decoded by stb_image: 8-bit components, interleaved, rows
// packed top row first, in the file's own component count.
//
// Decoding fails a runtime check naming the file unless the file is whole
// and says what it holds. stb_image pads a truncated file with zeros without
// a word, so every read it makes past the end is recorded; a TGA, which has
// no checksum, must hold exactly the bytes its header describes, so that a
// header lying about size, depth, colour type or compression is refused
// rather than drawn garbled.
#pragma once

#include <memory>

class ImageFile {
public:
    explicit ImageFile(const char* fileName);

    int width;
    int height;
    int components;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels;
};
