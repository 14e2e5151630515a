// The characters 32 to 127 of a TrueType font baked with stb_truetype into a
// 512 x 512 coverage bitmap, and the quads that draw them.
//
// stb_truetype is compiled into FontAtlas.cpp alone, privately: the font
// check vets fonts against exactly this version of its reading code, and the
// sanitizer builds instrument that code like the rest of the program. Call
// stb_truetype through FontAtlas only.
#pragma once

#include <vector>

#include <stb_truetype.h>

struct FontAtlas {
    static constexpr int size = 512;
    static constexpr int firstChar = 32;
    static constexpr int charCount = 96;
    static constexpr float pixelHeight = 44.0f;

    // Bakes the font held in fontBuffer, the bytes of the file fileName. A font
    // that stb_truetype can't read safely fails a runtime check naming the file
    // before it is baked. When its characters don't all fit, those left over
    // keep empty records and a warning says so.
    void bake(const std::vector<unsigned char>& fontBuffer, const char* fileName);

    // The quad of byte c drawn at pen (x, y), in texels of the atlas with y
    // downwards, moving the pen x by the character's advance. Bytes outside
    // 32 ... 127 draw nothing: false, and the pen stays.
    bool quad(unsigned char c, float& x, float& y, stbtt_aligned_quad& q) const;

    unsigned char atlasBitmap[size * size];  // one coverage byte per texel, rows from the top
    stbtt_bakedchar bakedChars[charCount];
};
