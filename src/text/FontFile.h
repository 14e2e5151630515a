// Reading the font file: the whole of one regular file, at most a given size.
#pragma once

#include <cstddef>
#include <vector>

// The bytes of the named file, in a buffer of exactly its size, so that a
// read past the end of the font is a read past the end of the allocation.
// A file that can't be opened or read (with the system's reason), that is
// not a regular file, or that is larger than maxBytes fails a runtime check
// naming it.
std::vector<unsigned char> readFontFile(const char* fileName, size_t maxBytes);
