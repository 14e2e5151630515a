// PXAA: the predicate from the luma image (initialisation pass,
// shaders/init_aa_predicate.glsl; fill pass, fill_aa_predicate_ext.glsl),
// then the apply pass (apply_aa_predicate.glsl). TPXAA shares the first two
// passes.
#define RUNTIME_CHECK_SOURCE "AAManager"
#include "app/Timer.h"
#include "ppaa/AAManager.h"
#include "ppaa/FullscreenQuad.h"
#include "ppaa/PostProcessPass.h"

void AAManager::computePredicate(GLRenderTexture* input)
{
    input->setFiltering(GL_NEAREST);
    runPass(initPredicateProgram, predicateSources, {input});
    input->setFiltering(GL_LINEAR);

    // The fill pass writes only by image stores: it shades one fragment per
    // predicate texel through an attachment-less framebuffer of the
    // post-process size, whatever the window's size.
    fillPredicateProgram->bind();
    predicateSources->bindTexture(0, 0);
    predicateSources->bindTexture(1, 1);
    glBindImageTexture(0, predicateImage->texture, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
    RUNTIME_GL_ASSERT("BindImageTexture bugged out.");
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
    runPass(applyPredicateProgram, target, {predicateImage, input});
}
