#include "text/TextRenderer.h"

#include <cstdio>
#include <cstring>

#include <GL/glew.h>
#include <stb_truetype.h>

#include "app/Timer.h"
#include "text/MessageOverlay.h"

static const char* const fontFileName = "font.ttf";
static const size_t fontBufferSize = 1048576;
static const int atlasSize = 512;
static const float bakedPixelHeight = 44.0f;

static unsigned char fontBuffer[fontBufferSize];
static unsigned char atlasBitmap[atlasSize * atlasSize];
static stbtt_bakedchar bakedChars[96];
static GLuint atlasTexture = 0;
static bool fontReady = false;

// Reads the whole font, refusing files that are missing, larger than the
// buffer or short, so that no truncated font is ever baked.
static size_t loadFontFile()
{
    FILE* file = std::fopen(fontFileName, "rb");
    RUNTIME_ASSERT(file != NULL, "Could not open font file \"" << fontFileName << "\".");
    size_t bytesRead = std::fread(fontBuffer, 1, fontBufferSize, file);
    bool moreBytes = std::fgetc(file) != EOF;
    bool readError = std::ferror(file) != 0;
    std::fclose(file);
    RUNTIME_ASSERT(!readError, "Could not read font file \"" << fontFileName << "\".");
    RUNTIME_ASSERT(!moreBytes,
                   "Font file \"" << fontFileName << "\" is larger than " << fontBufferSize << " bytes.");
    return bytesRead;
}

void initFont()
{
    size_t fontBytes = loadFontFile();
    // A TrueType font at offset 0 has a table directory of at least 12 bytes.
    bool isTrueType = fontBytes >= 12 && stbtt_GetFontOffsetForIndex(fontBuffer, 0) == 0;
    stbtt_fontinfo info;
    RUNTIME_ASSERT(isTrueType && stbtt_InitFont(&info, fontBuffer, 0) != 0,
                   "Font file \"" << fontFileName << "\" is not a TrueType font.");

    stbtt_BakeFontBitmap(fontBuffer, 0, bakedPixelHeight, atlasBitmap, atlasSize, atlasSize, 32, 96, bakedChars);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlasSize, atlasSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE, atlasBitmap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The only place the blend function is set; the overlay band uses it too.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    fontReady = true;
}

void drawText(const char* text, float x, float y)
{
    if (!fontReady)
        initFont();
    glEnable(GL_BLEND);
    MessageOverlay& overlay = MessageOverlay::instance();
    const float inverseWidth = 1.0f / float(overlay.screenWidth);
    const float inverseHeight = 1.0f / float(overlay.screenHeight);

    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glBegin(GL_QUADS);
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c < 32 || *c > 127)
            continue;
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(bakedChars, atlasSize, atlasSize, *c - 32, &x, &y, &q, 1);
        const float x0 = q.x0 * inverseWidth - 1.0f, x1 = q.x1 * inverseWidth - 1.0f;
        const float y0 = 1.0f - q.y0 * inverseHeight, y1 = 1.0f - q.y1 * inverseHeight;
        glTexCoord2f(q.s0, q.t1); glVertex2f(x0, y1);
        glTexCoord2f(q.s1, q.t1); glVertex2f(x1, y1);
        glTexCoord2f(q.s1, q.t0); glVertex2f(x1, y0);
        glTexCoord2f(q.s0, q.t0); glVertex2f(x0, y0);
    }
    glEnd();
    glDisable(GL_BLEND);
}
