// TPXAA: PXAA's predicate, extended with the history of the previous TPXAA
// frame into one of two ping-pong targets, then applied to the image.
#include "ppaa/AAManager.h"
#include "ppaa/FullscreenQuad.h"

void AAManager::applyTPXAA(GLRenderTexture* input, GLRenderTexture* target)
{
    const int i = historyIndex;
    computePredicate(input);

    predicateHistory[i]->makeCurrent();
    predicateImage->bindTexture(0);
    predicateHistory[1 - i]->bindTexture(1);
    extendPredicateProgram->bind();
    drawFullscreenQuad();
    extendPredicateProgram->unbind();
    predicateHistory[i]->release();

    applyTemporalPredicateProgram->bind();
    predicateHistory[i]->bindTexture(0);
    input->bindTexture(1);
    target->makeCurrent();
    drawFullscreenQuad();
    target->release();
    applyTemporalPredicateProgram->unbind();

    historyIndex = 1 - i;
}
