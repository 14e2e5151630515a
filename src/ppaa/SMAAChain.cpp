// SMAA, single-sample: edge detection, blending weights, neighbourhood blending.
#include "ppaa/AAManager.h"
#include "ppaa/FullscreenQuad.h"

// Pixels a pass discards must read as zero edges and zero weights later.
static void clearCurrentTarget()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void AAManager::applySMAA(GLRenderTexture* source, GLRenderTexture* target)
{
    smaaEdgesTarget->makeCurrent();
    clearCurrentTarget();
    source->bindTexture(0);
    smaaEdgeProgram->bind();
    drawFullscreenQuad();
    smaaEdgeProgram->unbind();
    smaaEdgesTarget->release();

    smaaBlendTarget->makeCurrent();
    clearCurrentTarget();
    smaaEdgesTarget->bindTexture(0);
    smaaAreaTexture->bindTexture(1);
    smaaSearchTexture->bindTexture(2);
    smaaWeightProgram->bind();
    drawFullscreenQuad();
    smaaWeightProgram->unbind();
    smaaBlendTarget->release();

    target->makeCurrent();
    source->bindTexture(0);
    smaaBlendTarget->bindTexture(1);
    smaaBlendProgram->bind();
    glEnable(GL_FRAMEBUFFER_SRGB);
    drawFullscreenQuad();
    glDisable(GL_FRAMEBUFFER_SRGB);
    smaaBlendProgram->unbind();
    target->release();
}
