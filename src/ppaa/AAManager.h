// The post-process stage for one frame size: every program, intermediate
// target and lookup texture of the five modes, built at construction, and
// apply(), which runs the luma pass and the current mode's chain from the
// resolved frame into the output target.
//
// apply() expects framebuffer 0 bound, the viewport (0, 0, W, H), matrices
// mapping [-1, 1]^2 onto it, no depth test and no program current.
#pragma once

#include <GL/glew.h>

#include "gl/GLFragmentProgram.h"
#include "gl/GLMultiRenderTexture.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/IntermediateImages.h"
#include "ppaa/PPAAMode.h"

class AAManager {
public:
    AAManager(int width, int height);
    ~AAManager();
    AAManager(const AAManager&) = delete;
    AAManager& operator=(const AAManager&) = delete;

    void apply(GLRenderTexture* source, GLRenderTexture* target);
    // The current mode's intermediate images as the last apply() left them
    // (IntermediateImages.cpp); none in mode None.
    std::vector<AAIntermediateImage> intermediateImages() const;

    PPAAMode mode;
    GLFragmentProgram* fxaaProgram;
    GLFragmentProgram* initPredicateProgram;
    GLFragmentProgram* fillPredicateProgram;
    GLFragmentProgram* applyPredicateProgram;
    GLFragmentProgram* extendPredicateProgram;
    GLFragmentProgram* applyTemporalPredicateProgram;
    GLFragmentProgram* smaaEdgeProgram;
    GLFragmentProgram* smaaWeightProgram;
    GLFragmentProgram* smaaBlendProgram;
    GLFragmentProgram* lumaProgram;
    GLMultiRenderTexture* predicateSources;
    GLRenderTexture* predicateImage;
    GLRenderTexture* predicateHistory[2];
    GLRenderTexture* lumaTarget;
    GLRenderTexture* smaaEdgesTarget;
    GLRenderTexture* smaaBlendTarget;
    GLRenderTexture* smaaAreaTexture;
    GLRenderTexture* smaaSearchTexture;
    int historyIndex;
    // Framebuffer without attachments, sized W x H, through which the fill
    // pass shades exactly one fragment per predicate texel.
    GLuint predicateFillFramebuffer;

private:
    void build(int width, int height);
    void deleteResources();
    void applyFXAA(GLRenderTexture* input, GLRenderTexture* target);
    void applySMAA(GLRenderTexture* source, GLRenderTexture* target);
    void applyPXAA(GLRenderTexture* input, GLRenderTexture* target);
    void applyTPXAA(GLRenderTexture* input, GLRenderTexture* target);
    // Passes 1 and 2 shared by PXAA and TPXAA: the predicate from the luma image.
    void computePredicate(GLRenderTexture* input);
};
