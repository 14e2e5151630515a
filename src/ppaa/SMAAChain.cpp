// SMAA, single-sample: edge detection (shaders/smaa_edge_pass.glsl), blending
// weights from the area and search lookups (smaa_weight_pass.glsl) and
// neighbourhood blending (smaa_blend_pass.glsl), from the untouched source.
#include "ppaa/AAManager.h"
#include "ppaa/PostProcessPass.h"

void AAManager::applySMAA(GLRenderTexture* source, GLRenderTexture* target)
{
    // The first two passes discard pixels without edges, which must then
    // read as zero edges and zero weights.
    runPass(smaaEdgeProgram, smaaEdgesTarget, {source}, clearToZero);
    runPass(smaaWeightProgram, smaaBlendTarget, {smaaEdgesTarget, smaaAreaTexture, smaaSearchTexture},
            clearToZero);
    glEnable(GL_FRAMEBUFFER_SRGB);
    runPass(smaaBlendProgram, target, {source, smaaBlendTarget});
    glDisable(GL_FRAMEBUFFER_SRGB);
}
