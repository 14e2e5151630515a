// TPXAA: PXAA's predicate (AAManager::computePredicate, PXAAChain.cpp),
// extended with the history of the previous TPXAA frame into one of two
// ping-pong targets (shaders/extend_aa_predicate.glsl), then applied to the
// image (apply_aa_predicate_temp.glsl).
#include "ppaa/AAManager.h"
#include "ppaa/PostProcessPass.h"

void AAManager::applyTPXAA(GLRenderTexture* input, GLRenderTexture* target)
{
    const int i = historyIndex;
    computePredicate(input);
    runPass(extendPredicateProgram, predicateHistory[i], {predicateImage, predicateHistory[1 - i]});
    runPass(applyTemporalPredicateProgram, target, {predicateHistory[i], input});
    historyIndex = 1 - i;
}
