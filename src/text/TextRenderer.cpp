#include "text/TextRenderer.h"

#include <cstring>
#include <vector>

#include <GL/glew.h>

#include "app/DataFile.h"
#include "app/Timer.h"
#include "text/FontAtlas.h"
#include "text/MessageOverlay.h"

static const char* const fontFileName = "font.ttf";
static FontAtlas atlas;
static GLuint atlasTexture = 0;
static bool fontReady = false;

// The bytes of the font file (at most 1 MiB), in a buffer of exactly its
// size, so that a read past the end of the font is a read past the end of
// the allocation.
static std::vector<unsigned char> readFontFile(const char* fileName)
{
    int openError = 0;
    const std::unique_ptr<DataFile> file = DataFile::open(fileName, DataKind::font, openError);
    RUNTIME_ASSERT(file != NULL, "Could not open font file \"" << fileName << "\": " << std::strerror(openError) << ".");
    return file->readAll();
}

void initFont()
{
    // The font is only needed for baking: the atlas keeps everything drawing uses.
    const std::vector<unsigned char> fontBuffer = readFontFile(fontFileName);
    atlas.bake(fontBuffer, fontFileName);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, FontAtlas::size, FontAtlas::size, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 atlas.atlasBitmap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The only place the blend function is set; the overlay band uses it too.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    fontReady = true;
}

// Hands every quad that drawing the text at pen (x, y) takes to visit, in order.
template <class Visit>
static void forEachQuad(const char* text, float x, float y, Visit visit)
{
    stbtt_aligned_quad q;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (atlas.quad(*c, x, y, q))
            visit(q);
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
    forEachQuad(text, x, y, [&](const stbtt_aligned_quad& q) {
        const float x0 = q.x0 * inverseWidth - 1.0f, x1 = q.x1 * inverseWidth - 1.0f;
        const float y0 = 1.0f - q.y0 * inverseHeight, y1 = 1.0f - q.y1 * inverseHeight;
        glTexCoord2f(q.s0, q.t1); glVertex2f(x0, y1);
        glTexCoord2f(q.s1, q.t1); glVertex2f(x1, y1);
        glTexCoord2f(q.s1, q.t0); glVertex2f(x1, y0);
        glTexCoord2f(q.s0, q.t0); glVertex2f(x0, y0);
    });
    glEnd();
    glDisable(GL_BLEND);
}

float textRightEdge(const char* text, float x)
{
    if (!fontReady)
        initFont();
    float right = x;
    forEachQuad(text, x, 0.0f, [&](const stbtt_aligned_quad& q) {
        if (q.x1 > q.x0 && q.x1 > right)
            right = q.x1;
    });
    return right;
}
