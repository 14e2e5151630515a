// FXAA: one pass over the luma image (colour in RGB, luma in alpha).
#include "ppaa/AAManager.h"
#include "ppaa/FullscreenQuad.h"

void AAManager::applyFXAA(GLRenderTexture* input, GLRenderTexture* target)
{
    target->makeCurrent();
    input->bindTexture(0);
    fxaaProgram->bind();
    drawFullscreenQuad();
    fxaaProgram->unbind();
    target->release();
}
