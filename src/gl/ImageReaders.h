// The readers behind ImageFile::load, one per file format (PngReader.cpp,
// TgaReader.cpp), and the checks they share: the declared size against the
// caller's largest texture and against ImageFile::maxPixels, and the texts
// that name the file.
#pragma once

#include <string>
#include <vector>

#include "gl/ImageFile.h"

// One file's bytes, as read whole by the data-file reader, and what its
// reports call it.
struct ImageSource {
    const std::vector<unsigned char>& bytes;
    std::string name;  // quoted, control bytes escaped
    int maxDimension;  // largest width and height the caller takes; 0: only maxPixels bounds them
};

// "Could not load image file "name": <why>."
std::string couldNotLoad(const ImageSource& source, const std::string& why);
// The file ends before the pixels its header describes.
std::string truncatedImage(const ImageSource& source);
// False with the reason when the declared size is more than the caller takes
// or no picture: checked before any pixel is decoded.
bool checkDeclaredSize(const ImageSource& source, int width, int height, int components, std::string& reason);

bool isPng(const std::vector<unsigned char>& bytes);
bool readPng(const ImageSource& source, ImageFile& image, std::string& reason);

bool isTga(const std::vector<unsigned char>& bytes);
bool readTga(const ImageSource& source, ImageFile& image, std::string& reason);
