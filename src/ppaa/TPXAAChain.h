// TPXAA, the temporal variant of PXAA: PXAA's predicate
// (PXAAChain::computePredicate), extended with the history of the previous
// TPXAA frame into one of two ping-pong targets
// (shaders/extend_aa_predicate.glsl), then applied to the image
// (apply_aa_predicate_temp.glsl). Frames of other modes leave the history
// alone; only a new AAManager starts it over.
#pragma once

#include <string>
#include <vector>

#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/IntermediateImages.h"
#include "ppaa/PXAAChain.h"

class TPXAAChain {
public:
    TPXAAChain() = default;
    ~TPXAAChain();
    TPXAAChain(const TPXAAChain&) = delete;
    TPXAAChain& operator=(const TPXAAChain&) = delete;

    // pxaa: the built chain whose predicate passes and targets this one shares.
    void build(int width, int height, const std::string& framePrefix, PXAAChain& predicateChain);
    void apply(GLRenderTexture* input, GLRenderTexture* target);
    // PXAA's images as this chain's last frame left them, and the history entry it wrote.
    std::vector<AAIntermediateImage> intermediateImages() const;

    struct Programs {
        GLFragmentProgram* extendPredicateProgram = nullptr;         // source 0, prev 1
        GLFragmentProgram* applyTemporalPredicateProgram = nullptr;  // predicate0 0, image 1
    } programs;
    struct Targets {
        GLRenderTexture* predicateHistory[2] = {nullptr, nullptr};  // W x H, cleared at creation
    } targets;
    int historyIndex = 0;  // the history entry the next frame writes
    PXAAChain* pxaa = nullptr;  // not owned
};
