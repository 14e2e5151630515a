// FXAA: the published fast approximate anti-aliasing filter as one pass over
// the luma image (colour in RGB, luma in alpha) that AAManager::apply has
// just written, with shaders/fxaa_pass.glsl. It keeps nothing between frames.
#pragma once

#include <string>
#include <vector>

#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/IntermediateImages.h"

class FXAAChain {
public:
    FXAAChain() = default;
    ~FXAAChain();
    FXAAChain(const FXAAChain&) = delete;
    FXAAChain& operator=(const FXAAChain&) = delete;

    // framePrefix: the FRAME_WIDTH and FRAME_HEIGHT defines.
    void build(const std::string& framePrefix);
    void apply(GLRenderTexture* input, GLRenderTexture* target);
    // The one image it reads, the luma input.
    std::vector<AAIntermediateImage> intermediateImages(const GLRenderTexture& lumaTarget) const;

    struct Programs {
        GLFragmentProgram* fxaaProgram = nullptr;  // its one sampler reads unit 0
    } programs;
};
