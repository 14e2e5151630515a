// The post-process stage for one frame size: the luma pass that opens every
// frame, the None copy, and the four chains (FXAAChain.h, SMAAChain.h,
// PXAAChain.h, TPXAAChain.h), each of which builds, runs, tears down and
// describes its own programs and targets. The manager builds them in order
// at construction and apply() runs the luma pass and the current mode's
// chain from the resolved frame into the output target.
//
// apply() expects framebuffer 0 bound, the viewport (0, 0, W, H), matrices
// mapping [-1, 1]^2 onto it, no depth test and no program current.
#pragma once

#include <vector>

#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/FXAAChain.h"
#include "ppaa/IntermediateImages.h"
#include "ppaa/PPAAMode.h"
#include "ppaa/PXAAChain.h"
#include "ppaa/SMAAChain.h"
#include "ppaa/TPXAAChain.h"

class AAManager {
public:
    AAManager(int width, int height);
    ~AAManager();
    AAManager(const AAManager&) = delete;
    AAManager& operator=(const AAManager&) = delete;

    void apply(GLRenderTexture* source, GLRenderTexture* target);
    // The current mode's intermediate images as the last apply() left them;
    // none in mode None.
    std::vector<AAIntermediateImage> intermediateImages() const;

    PPAAMode mode;
    GLFragmentProgram* lumaProgram;
    GLRenderTexture* lumaTarget;  // colour in RGB, luma in alpha: the input of FXAA, PXAA and TPXAA
    FXAAChain fxaa;
    SMAAChain smaa;
    PXAAChain pxaa;
    TPXAAChain tpxaa;

private:
    void build(int width, int height);
    void deleteResources();
};
