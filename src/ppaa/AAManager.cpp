/*
 * Owns the shader programs, render targets and lookup textures of the post-process antialiasing
 * modes and runs the selected mode on a frame. The constructor leaves the work to build, which
 * creates everything for one frame size and compiles that size into the shaders; if a step throws,
 * deleteResources frees what exists so far. For each frame, apply draws a luma image first and
 * then branches on mode: SMAA and the plain copy read the source, the other modes the luma image.
 * Construction, use and destruction all need the GL context to be current.
 */
#include "ppaa/AAManager.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <nettle/sha2.h>

#include "app/DataFile.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "ppaa/PostProcessPass.h"

// The order must follow the values of the PPAA mode constants. A mode added without a name here
// leaves a null pointer at the end of the array.
const char* const ppaaModeNames[PPAA_MODE_COUNT] = {"None", "FXAA", "SMAA", "PXAA", "TPXAA"};

static const char* const areaFileName = "textures/smaa_area.raw";
static const char* const searchFileName = "textures/smaa_search.raw";
// 160 x 560 texels of two bytes make 179200 bytes, and the 66 x 33 one-byte texels below make
// 2178. Both must agree with the glTexImage2D calls in build.
static const size_t areaFileBytes = 160 * 560 * 2;
static const size_t searchFileBytes = 66 * 33;
// One buffer serves both tables in turn. readLookupFile doesn't enlarge it, so it must be at least
// as large as the bigger table.
static const size_t stagingBytes = 1048576;

// The SHA-256 digests of the published lookup tables: a file of the right
// size holding other bytes would give plausible but wrong blending weights.
static const char* const areaFileDigest = "8d13bff24657cd862bcee94188abbeada0b96f1d64f1a7ab329fe9cc159d0c7e";
static const char* const searchFileDigest = "e5d85ae5a659337e6d6654b85d2741a0b08a2c7d2eda200151fb0b3bd41e6966";

// "not found." for a missing lookup file, the system's reason for any other failed open.
static std::string openFailure(int openError)
{
    return openError == ENOENT ? std::string("not found.")
                               : std::string("could not be opened: ") + std::strerror(openError) + ".";
}

// Gives lower-case digits, since the result is compared as text with the digests above.
static std::string sha256Hex(const unsigned char* bytes, size_t size)
{
    struct sha256_ctx context;
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_init(&context);
    sha256_update(&context, size, bytes);
    sha256_digest(&context, sizeof(digest), digest);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        // High half first: byte 0x8d gives 8, then 13, which is the digit d.
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

// Reads a lookup file, which must be a regular file of exactly `bytes` bytes
// holding the published table.
static void readLookupFile(const char* fileName, size_t bytes, const char* digest,
                           std::vector<unsigned char>& staging)
{
    int openError = 0;
    const std::unique_ptr<DataFile> f = DataFile::open(fileName, DataKind::lookupTable, openError);
    RUNTIME_ASSERT(f != NULL, fileName << " " << openFailure(openError));
    const int64_t size = f->size();
    // An exact match is required before reading, so a short or overlong file is reported by its
    // size rather than as a wrong digest.
    RUNTIME_ASSERT(size == int64_t(bytes), fileName << " holds " << size << " bytes, expected " << bytes << ".");
    // Only the first `bytes` bytes are overwritten; after the smaller table, the rest of staging
    // still holds the earlier one.
    f->read(staging.data(), bytes);
    const std::string found = sha256Hex(staging.data(), bytes);
    RUNTIME_ASSERT(found == digest, fileName << " is not the published SMAA lookup table: its SHA-256 digest is "
                                             << found << ", expected " << digest << ".");
}

// Single-sample RGBA8 without depth. The caller owns the result.
static GLRenderTexture* newTarget(int width, int height)
{
    return new GLRenderTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
}

// Zeroes a target so that no pass ever reads undefined texels.
static void clearTarget(GLRenderTexture* target)
{
    target->makeCurrent();
    // This changes the context's clear colour and doesn't put it back. glClear also obeys the
    // scissor test and colour mask, so neither may be restricting writes here.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    target->release();
}

// Everything starts null or zero so that deleteResources can run after a build that stopped at any
// point: deleting a null pointer does nothing.
AAManager::AAManager(int width, int height)
    : mode(PPAA_NONE), fxaaProgram(NULL), initPredicateProgram(NULL), fillPredicateProgram(NULL),
      applyPredicateProgram(NULL), extendPredicateProgram(NULL), applyTemporalPredicateProgram(NULL),
      smaaEdgeProgram(NULL), smaaWeightProgram(NULL), smaaBlendProgram(NULL), lumaProgram(NULL),
      predicateSources(NULL), predicateImage(NULL), predicateHistory{NULL, NULL}, lumaTarget(NULL),
      smaaEdgesTarget(NULL), smaaBlendTarget(NULL), smaaAreaTexture(NULL), smaaSearchTexture(NULL),
      historyIndex(0), predicateFillFramebuffer(0)
{
    // A failed check ends the program; until it does, nothing built so far leaks.
    try {
        build(width, height);
    } catch (...) {
        // C++ doesn't run the destructor of an object whose constructor throws, so the cleanup has
        // to be called here.
        deleteResources();
        throw;
    }
}

void AAManager::build(int width, int height)
{
    // For a 1280 x 720 frame the shaders see FRAME_WIDTH as 1280 and FRAME_HEIGHT as 720. The
    // targets below use the same numbers, so shaders and targets can't disagree.
    const std::string framePrefix =
        formatString("#define FRAME_WIDTH %d\n#define FRAME_HEIGHT %d\n", width, height);
    fxaaProgram = new GLFragmentProgram("shaders/fxaa_pass.glsl", framePrefix.c_str());
    lumaProgram = new GLFragmentProgram("shaders/generate_luma.glsl", framePrefix.c_str());
    // A sampler uniform holds a texture unit number and the program keeps it, so setting it once
    // here is enough. The passes must bind their inputs to these same units.
    lumaProgram->setUniformInt("source", 0);
    lumaTarget = newTarget(width, height);
    initPredicateProgram = new GLFragmentProgram("shaders/init_aa_predicate.glsl", framePrefix.c_str());
    fillPredicateProgram = new GLFragmentProgram("shaders/fill_aa_predicate_ext.glsl", framePrefix.c_str());
    fillPredicateProgram->setUniformInt("sourceH", 0);
    fillPredicateProgram->setUniformInt("sourceV", 1);
    applyPredicateProgram = new GLFragmentProgram("shaders/apply_aa_predicate.glsl", framePrefix.c_str());
    applyPredicateProgram->setUniformInt("predicate", 0);
    applyPredicateProgram->setUniformInt("image", 1);
    extendPredicateProgram = new GLFragmentProgram("shaders/extend_aa_predicate.glsl", framePrefix.c_str());
    extendPredicateProgram->setUniformInt("source", 0);
    extendPredicateProgram->setUniformInt("prev", 1);
    applyTemporalPredicateProgram =
        new GLFragmentProgram("shaders/apply_aa_predicate_temp.glsl", framePrefix.c_str());
    applyTemporalPredicateProgram->setUniformInt("predicate0", 0);
    applyTemporalPredicateProgram->setUniformInt("image", 1);

    // The version directive leads the prefix because GLSL allows only white space and comments
    // before it.
    const std::string smaaPrefix = formatString(
        "#version 410 compatibility\n#define FRAME_WIDTH %d\n#define FRAME_HEIGHT %d\n", width, height);
    smaaEdgeProgram = new GLFragmentProgram("shaders/smaa_edge_pass.glsl", smaaPrefix.c_str());
    smaaWeightProgram = new GLFragmentProgram("shaders/smaa_weight_pass.glsl", smaaPrefix.c_str());
    smaaWeightProgram->setUniformInt("edgesTex", 0);
    smaaWeightProgram->setUniformInt("areaTex", 1);
    smaaWeightProgram->setUniformInt("searchTex", 2);
    smaaBlendProgram = new GLFragmentProgram("shaders/smaa_blend_pass.glsl", smaaPrefix.c_str());
    smaaBlendProgram->setUniformInt("colorTex", 0);
    smaaBlendProgram->setUniformInt("blendTex", 1);

    predicateSources = new GLMultiRenderTexture(width, height, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    predicateImage = newTarget(width, height);
    predicateHistory[0] = newTarget(width, height);
    predicateHistory[1] = newTarget(width, height);
    smaaEdgesTarget = newTarget(width, height);
    smaaBlendTarget = newTarget(width, height);
    // Linear filtering makes a fetch between texel centres a weighted mean of its neighbours,
    // which SMAA uses to read several edges with one fetch.
    smaaEdgesTarget->setFiltering(GL_LINEAR);
    smaaBlendTarget->setFiltering(GL_LINEAR);
    clearTarget(predicateImage);
    clearTarget(predicateHistory[0]);
    clearTarget(predicateHistory[1]);

    // Drivers without framebuffers that have no attachments leave the entry point null.
    RUNTIME_ASSERT(glFramebufferParameteri != NULL,
                   "Framebuffers without attachments (GL_ARB_framebuffer_no_attachments) are not available");
    glGenFramebuffersEXT(1, &predicateFillFramebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER, predicateFillFramebuffer);
    // With no attachment to take a size from, the framebuffer gets its drawing area from these
    // defaults; left at zero it would be incomplete.
    glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_WIDTH, width);
    glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_HEIGHT, height);
    RUNTIME_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
                   "Predicate fill framebuffer incomplete");
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);

    std::vector<unsigned char> staging(stagingBytes);
    readLookupFile(areaFileName, areaFileBytes, areaFileDigest, staging);
    smaaAreaTexture = new GLRenderTexture(160, 560, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 1, false);
    smaaAreaTexture->setWrapping(GL_CLAMP_TO_EDGE);
    smaaAreaTexture->setFiltering(GL_LINEAR);
    smaaAreaTexture->bindTexture(0);
    // Replaces the texture's storage with the table. Rows are 160 x 2 = 320 bytes, a multiple of
    // 4, so the default unpack alignment fits. GL copies the data during the call, which frees
    // staging for the next table.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, 160, 560, 0, GL_RG, GL_UNSIGNED_BYTE, staging.data());

    readLookupFile(searchFileName, searchFileBytes, searchFileDigest, staging);
    smaaSearchTexture = new GLRenderTexture(66, 33, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false);
    smaaSearchTexture->setWrapping(GL_CLAMP_TO_EDGE);
    // Search entries are discrete values, and a mean of two neighbours would be a value the table
    // doesn't hold. The area weights above can be interpolated.
    smaaSearchTexture->setFiltering(GL_NEAREST);
    smaaSearchTexture->bindTexture(0);
    // 66-byte rows: tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 66, 33, 0, GL_RED, GL_UNSIGNED_BYTE, staging.data());
    // 4 is GL's initial value, which the area upload above relies on as well.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    RUNTIME_GL_ASSERT("Error during AAManager initialization.");
}

AAManager::~AAManager()
{
    deleteResources();
}

// The pointers aren't reset, so this may run only once per object. That holds because an object
// whose constructor failed never reaches its destructor.
void AAManager::deleteResources()
{
    delete fxaaProgram;
    delete lumaProgram;
    delete lumaTarget;
    delete initPredicateProgram;
    delete fillPredicateProgram;
    delete applyPredicateProgram;
    delete extendPredicateProgram;
    delete applyTemporalPredicateProgram;
    delete smaaEdgeProgram;
    delete smaaWeightProgram;
    delete smaaBlendProgram;
    delete predicateSources;
    delete predicateImage;
    delete predicateHistory[0];
    delete predicateHistory[1];
    delete smaaEdgesTarget;
    delete smaaBlendTarget;
    delete smaaAreaTexture;
    delete smaaSearchTexture;
    // Zero means that build stopped before it generated the framebuffer.
    if (predicateFillFramebuffer)
        glDeleteFramebuffersEXT(1, &predicateFillFramebuffer);
}

// source and target must be different textures, since GL leaves sampling from the texture being
// drawn to undefined. The linear filter set on source and the disabled blending both outlast the
// call.
void AAManager::apply(GLRenderTexture* source, GLRenderTexture* target)
{
    source->setFiltering(GL_LINEAR);
    // With blending on, a pass could mix its result with the target's old contents instead of
    // replacing them.
    glDisable(GL_BLEND);

    // Has to precede the switch: FXAA, PXAA and TPXAA are given lumaTarget in place of source.
    runPass(lumaProgram, lumaTarget, {source});
    lumaTarget->setFiltering(GL_LINEAR);

    switch (mode) {
    case PPAA_NONE:
        // Fixed-function copy: each pixel samples its own texel centre.
        runPass(NULL, target, {source});
        break;
    case PPAA_FXAA: applyFXAA(lumaTarget, target); break;
    case PPAA_SMAA: applySMAA(source, target); break;
    case PPAA_PXAA: applyPXAA(lumaTarget, target); break;
    case PPAA_TPXAA: applyTPXAA(lumaTarget, target); break;
    // A value outside the known modes fails here instead of returning with target never drawn.
    default: RUNTIME_ASSERT(false, "Unknown PPAA mode " << mode); break;
    }
}
