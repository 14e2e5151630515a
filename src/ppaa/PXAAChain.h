// PXAA, this program's predicate-based anti-aliasing (docs/pxaa.md): from
// the luma image an initialisation pass (shaders/init_aa_predicate.glsl)
// writes each pixel's bottom and left boundary sources, a fill pass
// (fill_aa_predicate_ext.glsl) turns them into the predicate by image stores,
// and an apply pass (apply_aa_predicate.glsl) blends the image by it. TPXAA
// (TPXAAChain.h) runs the first two passes through computePredicate and
// reads the predicate image.
#pragma once

#include <string>
#include <vector>

#include <GL/glew.h>

#include "gl/GLFragmentProgram.h"
#include "gl/GLMultiRenderTexture.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/IntermediateImages.h"

class PXAAChain {
public:
    PXAAChain() = default;
    ~PXAAChain();
    PXAAChain(const PXAAChain&) = delete;
    PXAAChain& operator=(const PXAAChain&) = delete;

    // framePrefix: the FRAME_WIDTH and FRAME_HEIGHT defines of width x height.
    void build(int width, int height, const std::string& framePrefix);
    void apply(GLRenderTexture* input, GLRenderTexture* target);
    // Passes 1 and 2, shared with TPXAA: the predicate of the luma image
    // into targets.predicateImage. Leaves the input's filter linear.
    void computePredicate(GLRenderTexture* input);
    // The two sources and the predicate, as the last computePredicate left
    // them, titled for the technique that ran it ("PXAA" or "TPXAA").
    std::vector<AAIntermediateImage> intermediateImages(const std::string& technique) const;

    // The predicate's levels (fill pass, kept by TPXAA's history as well).
    static const IntermediateDecoding predicateDecoding;

    struct Programs {
        GLFragmentProgram* initPredicateProgram = nullptr;   // luma on unit 0
        GLFragmentProgram* fillPredicateProgram = nullptr;   // sourceH 0, sourceV 1
        GLFragmentProgram* applyPredicateProgram = nullptr;  // predicate 0, image 1
    } programs;
    struct Targets {
        GLMultiRenderTexture* predicateSources = nullptr;  // W x H, two RGBA8 textures
        GLRenderTexture* predicateImage = nullptr;         // W x H, written by image stores only
        // Framebuffer without attachments, sized W x H, through which the
        // fill pass shades exactly one fragment per predicate texel.
        GLuint predicateFillFramebuffer = 0;
    } targets;
};
