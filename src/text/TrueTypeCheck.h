// stb_truetype trusts every offset, count and box in a font file: a damaged
// font makes it read and write out of bounds. The check walks through what
// baking the atlas makes stb_truetype read, the way it reads it, with every
// read held to the table it belongs to, and refuses what stb_truetype could
// not bake safely.
#pragma once

#include <cstddef>
#include <string>

// What makes the font unsafe to bake, as a phrase that follows the file's
// name ("has no 'cmap' table"); empty for a font that can be baked safely.
std::string findTrueTypeDefect(const unsigned char* font, size_t size);
