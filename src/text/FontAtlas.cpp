// Before any include: the implementation of stb_truetype, private to this
// file. The library's functions that the atlas doesn't call are compiled
// too, and would each warn as unused.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop
#undef STB_TRUETYPE_IMPLEMENTATION // the header's implementation part has no guard of its own

#define RUNTIME_CHECK_SOURCE "TextRenderer"
#include "text/FontAtlas.h"

#include <cstring>

#include "app/Diagnostics.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "text/TrueTypeCheck.h"

void FontAtlas::bake(const std::vector<unsigned char>& fontBuffer, const char* fileName)
{
    const std::string defect = findTrueTypeDefect(fontBuffer.data(), fontBuffer.size());
    RUNTIME_ASSERT(defect.empty(), "Font file \"" << fileName << "\" " << defect << ".");

    // The bake fills the records of the characters that fit and leaves the others as they were.
    std::memset(bakedChars, 0, sizeof(bakedChars));
    // Positive: the first row left free; otherwise minus the number of characters that fit.
    const int rows = stbtt_BakeFontBitmap(fontBuffer.data(), 0, pixelHeight, atlasBitmap, size, size, firstChar,
                                          charCount, bakedChars);
    // The characters that found no room keep empty records: they draw nothing and take no space.
    if (rows <= 0)
        warn(formatString("Warning: Font file \"%s\" has glyphs too large for the %d x %d atlas: only the first %d "
                          "of its %d characters fit; the others are not drawn.",
                          fileName, size, size, -rows, charCount));
}

bool FontAtlas::quad(unsigned char c, float& x, float& y, stbtt_aligned_quad& q) const
{
    if (c < firstChar || c >= firstChar + charCount)
        return false;
    stbtt_GetBakedQuad(bakedChars, size, size, c - firstChar, &x, &y, &q, 1);
    return true;
}
