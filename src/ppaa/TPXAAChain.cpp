/*
 * Extends the predicate computed by a borrowed PXAAChain with the previous frame's history and
 * applies the result to the image. Two history targets swap roles after each frame, one read while
 * the other is written. build() must come before apply(), and the borrowed chain must outlive this
 * one's use of it.
 */
#include "ppaa/TPXAAChain.h"

#include "ppaa/PostProcessPass.h"

TPXAAChain::~TPXAAChain()
{
    delete programs.extendPredicateProgram;
    delete programs.applyTemporalPredicateProgram;
    delete targets.predicateHistory[0];
    delete targets.predicateHistory[1];
}

void TPXAAChain::build(int width, int height, const std::string& framePrefix, PXAAChain& predicateChain)
{
    pxaa = &predicateChain;
    programs.extendPredicateProgram = new GLFragmentProgram("shaders/extend_aa_predicate.glsl", framePrefix.c_str());
    programs.extendPredicateProgram->setUniformInt("source", 0);
    programs.extendPredicateProgram->setUniformInt("prev", 1);
    programs.applyTemporalPredicateProgram =
        new GLFragmentProgram("shaders/apply_aa_predicate_temp.glsl", framePrefix.c_str());
    programs.applyTemporalPredicateProgram->setUniformInt("predicate0", 0);
    programs.applyTemporalPredicateProgram->setUniformInt("image", 1);

    // The loop variable is a reference to the pointer, so the new target lands in the array.
    // Clearing matters for the first apply(), which reads entry 1 before any pass has written it.
    for (GLRenderTexture*& entry : targets.predicateHistory) {
        entry = newPassTarget(width, height);
        clearTarget(entry);
    }
}

void TPXAAChain::apply(GLRenderTexture* input, GLRenderTexture* target)
{
    GLRenderTexture* const* history = targets.predicateHistory;
    const int i = historyIndex;
    pxaa->computePredicate(input);
    // With index 0 this writes entry 0 and reads entry 1; the next frame does the reverse. No
    // target is sampled while it is drawn to.
    runPass(programs.extendPredicateProgram, history[i], {pxaa->targets.predicateImage, history[1 - i]});
    runPass(programs.applyTemporalPredicateProgram, target, {history[i], input});
    historyIndex = 1 - i;
}

std::vector<AAIntermediateImage> TPXAAChain::intermediateImages() const
{
    std::vector<AAIntermediateImage> images = pxaa->intermediateImages("TPXAA");
    // apply() has flipped historyIndex: the entry just written is the other one.
    const GLRenderTexture& written = *targets.predicateHistory[1 - historyIndex];
    images.push_back(AAIntermediateImage{"TPXAA history entry", "history", "TPXAA history written this frame",
                                         written.texture, written.width, written.height,
                                         &PXAAChain::predicateDecoding});
    return images;
}
