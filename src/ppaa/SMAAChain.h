// SMAA, single-sample: edge detection (shaders/smaa_edge_pass.glsl), blending
// weights from the published area and search lookup tables
// (smaa_weight_pass.glsl) and neighbourhood blending (smaa_blend_pass.glsl),
// all from the untouched resolved source rather than the luma image. Its
// shaders are GLSL 4.10 compatibility code behind a prefix that carries the
// version line. It keeps nothing between frames: both intermediates are
// cleared and rewritten every frame.
#pragma once

#include <vector>

#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/IntermediateImages.h"

class SMAAChain {
public:
    SMAAChain() = default;
    ~SMAAChain();
    SMAAChain(const SMAAChain&) = delete;
    SMAAChain& operator=(const SMAAChain&) = delete;

    // Programs first, then the W x H targets, then the lookup tables, read
    // from textures/smaa_area.raw and textures/smaa_search.raw and checked
    // against the published tables' digests.
    void build(int width, int height);
    void apply(GLRenderTexture* source, GLRenderTexture* target);
    // The edges and the blending weights, as the last apply left them.
    std::vector<AAIntermediateImage> intermediateImages() const;

    struct Programs {
        GLFragmentProgram* smaaEdgeProgram = nullptr;    // source on unit 0
        GLFragmentProgram* smaaWeightProgram = nullptr;  // edgesTex 0, areaTex 1, searchTex 2
        GLFragmentProgram* smaaBlendProgram = nullptr;   // colorTex 0, blendTex 1
    } programs;
    struct Targets {
        GLRenderTexture* smaaEdgesTarget = nullptr;  // W x H, linear
        GLRenderTexture* smaaBlendTarget = nullptr;  // W x H, linear
    } targets;
    struct Lookups {
        GLRenderTexture* smaaAreaTexture = nullptr;    // 160 x 560 RG8, linear
        GLRenderTexture* smaaSearchTexture = nullptr;  // 66 x 33 R8, nearest
    } lookups;
};
