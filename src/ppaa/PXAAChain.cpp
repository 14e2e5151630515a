// PXAA: the predicate from the luma image (initialisation and fill passes),
// then the apply pass. TPXAA shares the first two passes.
#define RUNTIME_CHECK_SOURCE "AAManager"
#include "app/Timer.h"
#include "ppaa/AAManager.h"
#include "ppaa/FullscreenQuad.h"

void AAManager::computePredicate(GLRenderTexture* input)
{
    predicateSources->makeCurrent();
    input->bindTexture(0);
    input->setFiltering(GL_NEAREST);
    initPredicateProgram->bind();
    drawFullscreenQuad();
    initPredicateProgram->unbind();
    predicateSources->release();
    input->setFiltering(GL_LINEAR);

    fillPredicateProgram->bind();
    predicateSources->bindTexture(0, 0);
    predicateSources->bindTexture(1, 1);
    glBindImageTexture(0, predicateImage->texture, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
    RUNTIME_GL_ASSERT("BindImageTexture bugged out.");
    // The fill pass only stores to the image: shade one fragment per predicate
    // texel through an attachment-less framebuffer of the post-process size.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebufferEXT(GL_FRAMEBUFFER, predicateFillFramebuffer);
    glViewport(0, 0, predicateImage->width, predicateImage->height);
    drawFullscreenQuad();
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    fillPredicateProgram->unbind();
    // Image stores become visible to later texture fetches only after a barrier.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
}

void AAManager::applyPXAA(GLRenderTexture* input, GLRenderTexture* target)
{
    computePredicate(input);

    applyPredicateProgram->bind();
    predicateImage->bindTexture(0);
    input->bindTexture(1);
    target->makeCurrent();
    drawFullscreenQuad();
    target->release();
    applyPredicateProgram->unbind();
}
