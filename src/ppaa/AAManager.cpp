#include "ppaa/AAManager.h"

#include "app/Timer.h"
#include "app/stuff.h"
#include "ppaa/PostProcessPass.h"

// The order must follow the values of the PPAA mode constants. A mode added without a name here
// leaves a null pointer at the end of the array.
const char* const ppaaModeNames[PPAA_MODE_COUNT] = {"None", "FXAA", "SMAA", "PXAA", "TPXAA"};

AAManager::AAManager(int width, int height) : mode(PPAA_NONE), lumaProgram(NULL), lumaTarget(NULL)
{
    // A failed check ends the program; until it does, nothing built so far
    // leaks: the chains delete what they built with themselves.
    try {
        build(width, height);
    } catch (...) {
        deleteResources();
        throw;
    }
}

// Every program before any lookup table is read, so that a shader failure is reported first.
void AAManager::build(int width, int height)
{
    const std::string framePrefix =
        formatString("#define FRAME_WIDTH %d\n#define FRAME_HEIGHT %d\n", width, height);
    fxaa.build(framePrefix);
    lumaProgram = new GLFragmentProgram("shaders/generate_luma.glsl", framePrefix.c_str());
    lumaProgram->setUniformInt("source", 0);
    lumaTarget = newPassTarget(width, height);
    pxaa.build(width, height, framePrefix);
    tpxaa.build(width, height, framePrefix, pxaa);
    smaa.build(width, height);
    RUNTIME_GL_ASSERT("Error during AAManager initialization.");
}

AAManager::~AAManager()
{
    deleteResources();
}

void AAManager::deleteResources()
{
    delete lumaProgram;
    delete lumaTarget;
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
    case PPAA_FXAA: fxaa.apply(lumaTarget, target); break;
    case PPAA_SMAA: smaa.apply(source, target); break;
    case PPAA_PXAA: pxaa.apply(lumaTarget, target); break;
    case PPAA_TPXAA: tpxaa.apply(lumaTarget, target); break;
    default: RUNTIME_ASSERT(false, "Unknown PPAA mode " << mode); break;
    }
}

std::vector<AAIntermediateImage> AAManager::intermediateImages() const
{
    switch (mode) {
    case PPAA_FXAA: return fxaa.intermediateImages(*lumaTarget);
    case PPAA_SMAA: return smaa.intermediateImages();
    case PPAA_PXAA: return pxaa.intermediateImages("PXAA");
    case PPAA_TPXAA: return tpxaa.intermediateImages();
    default: return {};
    }
}
