/*
 * Runs FXAA as a single program over the manager's luma image and lists that same image as its one
 * intermediate. build must come before apply; the destructor deletes the program, or a null
 * pointer if build never ran.
 */
#include "ppaa/FXAAChain.h"

#include "ppaa/PostProcessPass.h"

// A null meaning keeps the three colour channels out of shownChannels, which leaves luma as the
// single shown channel, drawn in white.
static const IntermediateDecoding lumaDecoding = {{{nullptr, storedFraction, 1.0},
                                                   {nullptr, storedFraction, 1.0},
                                                   {nullptr, storedFraction, 1.0},
                                                   {"luma (Rec. 709) of the colour", storedFraction, 1.0}}};

FXAAChain::~FXAAChain()
{
    delete programs.fxaaProgram;
}

void FXAAChain::build(const std::string& framePrefix)
{
    programs.fxaaProgram = new GLFragmentProgram("shaders/fxaa_pass.glsl", framePrefix.c_str());
}

void FXAAChain::apply(GLRenderTexture* input, GLRenderTexture* target)
{
    runPass(programs.fxaaProgram, target, {input});
}

std::vector<AAIntermediateImage> FXAAChain::intermediateImages(const GLRenderTexture& lumaTarget) const
{
    return {AAIntermediateImage{"FXAA luma input", "luma", "FXAA input luma", lumaTarget.texture, lumaTarget.width,
                                lumaTarget.height, &lumaDecoding}};
}
