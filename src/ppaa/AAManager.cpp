#include "ppaa/AAManager.h"

#include <cerrno>
#include <vector>

#include "app/ReadOnlyFile.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "ppaa/PostProcessPass.h"

const char* const ppaaModeNames[PPAA_MODE_COUNT] = {"None", "FXAA", "SMAA", "PXAA", "TPXAA"};

static const char* const areaFileName = "textures/smaa_area.raw";
static const char* const searchFileName = "textures/smaa_search.raw";
static const size_t areaFileBytes = 160 * 560 * 2;
static const size_t searchFileBytes = 66 * 33;
static const size_t stagingBytes = 1048576;

// "not found." for a missing lookup file, the system's reason for any other failed open.
static std::string openFailure(const ReadOnlyFile& file)
{
    return file.openError == ENOENT ? std::string("not found.")
                                    : std::string("could not be opened: ") + file.openFailure() + ".";
}

// Reads a lookup file, which must be a regular file of exactly `bytes` bytes.
static void readLookupFile(const char* fileName, size_t bytes, std::vector<unsigned char>& staging)
{
    ReadOnlyFile file(fileName);
    RUNTIME_ASSERT(file.isOpen(), fileName << " " << openFailure(file));
    const int64_t size = file.size();
    RUNTIME_ASSERT(size == int64_t(bytes), fileName << " holds " << size << " bytes, expected " << bytes << ".");
    file.readExactly(staging.data(), bytes);
}

static GLRenderTexture* newTarget(int width, int height)
{
    return new GLRenderTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
}

// Zeroes a target so that no pass ever reads undefined texels.
static void clearTarget(GLRenderTexture* target)
{
    target->makeCurrent();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    target->release();
}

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
        deleteResources();
        throw;
    }
}

void AAManager::build(int width, int height)
{
    const std::string framePrefix =
        formatString("#define FRAME_WIDTH %d\n#define FRAME_HEIGHT %d\n", width, height);
    fxaaProgram = new GLFragmentProgram("shaders/fxaa_pass.glsl", framePrefix.c_str());
    lumaProgram = new GLFragmentProgram("shaders/generate_luma.glsl", framePrefix.c_str());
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
    glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_WIDTH, width);
    glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_HEIGHT, height);
    RUNTIME_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
                   "Predicate fill framebuffer incomplete");
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);

    std::vector<unsigned char> staging(stagingBytes);
    readLookupFile(areaFileName, areaFileBytes, staging);
    smaaAreaTexture = new GLRenderTexture(160, 560, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 1, false);
    smaaAreaTexture->setWrapping(GL_CLAMP_TO_EDGE);
    smaaAreaTexture->setFiltering(GL_LINEAR);
    smaaAreaTexture->bindTexture(0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, 160, 560, 0, GL_RG, GL_UNSIGNED_BYTE, staging.data());

    readLookupFile(searchFileName, searchFileBytes, staging);
    smaaSearchTexture = new GLRenderTexture(66, 33, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false);
    smaaSearchTexture->setWrapping(GL_CLAMP_TO_EDGE);
    smaaSearchTexture->setFiltering(GL_NEAREST);
    smaaSearchTexture->bindTexture(0);
    // 66-byte rows: tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 66, 33, 0, GL_RED, GL_UNSIGNED_BYTE, staging.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    RUNTIME_GL_ASSERT("Error during AAManager initialization.");
}

AAManager::~AAManager()
{
    deleteResources();
}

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
    if (predicateFillFramebuffer)
        glDeleteFramebuffersEXT(1, &predicateFillFramebuffer);
}

void AAManager::apply(GLRenderTexture* source, GLRenderTexture* target)
{
    source->setFiltering(GL_LINEAR);
    glDisable(GL_BLEND);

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
    default: RUNTIME_ASSERT(false, "Unknown PPAA mode " << mode); break;
    }
}
