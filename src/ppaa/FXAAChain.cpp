// FXAA: one pass over the luma image (colour in RGB, luma in alpha), with
// shaders/fxaa_pass.glsl.
#include "ppaa/AAManager.h"
#include "ppaa/PostProcessPass.h"

void AAManager::applyFXAA(GLRenderTexture* input, GLRenderTexture* target)
{
    runPass(fxaaProgram, target, {input});
}
