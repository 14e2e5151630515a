// Computes a predicate of blending weights from the luma image and blends the image by it.
// computePredicate draws the boundary sources into two textures, then the fill pass stores the
// predicate through an image unit; apply adds the blending pass. build must have run first, and
// both steps work in the targets it allocates, so each run overwrites the predicate and sources
// that intermediateImages lists.
#define RUNTIME_CHECK_SOURCE "AAManager"
#include "ppaa/PXAAChain.h"

#include "app/Timer.h"
#include "ppaa/FullscreenQuad.h"
#include "ppaa/PostProcessPass.h"

namespace {

// The predicate's levels: 0 no edge; 1 to 128 a short pattern's weight
// (level - 1) / 254; 129 to 255 a long run's weight (level - 129) / 252.
// Both ranges reach 1/2.
double predicateWeight(int level)
{
    // Level 0 needs its own case, since the short-pattern formula would give -1/254. Levels 1 and
    // 129 also yield 0, while 128 gives 127/254 and 255 gives 126/252, both exactly 1/2.
    if (level == 0)
        return 0.0;
    return level <= 128 ? (level - 1) / 254.0 : (level - 129) / 252.0;
}

// The initialisation pass's levels, for the boundary below (sourceH) or on
// the left (sourceV); the risers stand across the run that boundary is in.
const ChannelDecoding riserOnThisSide = {"riser on this side, 0 to 3 pixels", storedLevel, 3.0};
const ChannelDecoding riserOnTheFarSide = {"riser on the far side, 0 to 3 pixels", storedLevel, 3.0};
const IntermediateDecoding bottomSourceDecoding = {
    {{"edge below: 1 this is the lighter side, 2 the darker", storedLevel, 2.0},
     riserOnThisSide,
     riserOnTheFarSide,
     {"one pixel thin: 1 both (a stripe), 2 this one, 3 the one below", storedLevel, 3.0}}};
const IntermediateDecoding leftSourceDecoding = {
    {{"edge on the left: 1 this is the lighter side, 2 the darker", storedLevel, 2.0},
     riserOnThisSide,
     riserOnTheFarSide,
     {"one pixel thin: 1 both (a stripe), 2 this one, 3 the left one", storedLevel, 3.0}}};

}  // namespace

// The full scale is 0.5 because both ranges of predicateWeight end there; a weight of 1/2 is
// therefore drawn at full strength.
const IntermediateDecoding PXAAChain::predicateDecoding = {
    {{"this pixel takes from the one below", predicateWeight, 0.5},
     {"the one below takes from this pixel", predicateWeight, 0.5},
     {"this pixel takes from the left one", predicateWeight, 0.5},
     {"the left one takes from this pixel", predicateWeight, 0.5}}};

// Also runs after a build that threw halfway: deleting a null pointer does nothing, and a
// framebuffer name of 0 means none was generated.
PXAAChain::~PXAAChain()
{
    delete programs.initPredicateProgram;
    delete programs.fillPredicateProgram;
    delete programs.applyPredicateProgram;
    delete targets.predicateSources;
    delete targets.predicateImage;
    if (targets.predicateFillFramebuffer)
        glDeleteFramebuffersEXT(1, &targets.predicateFillFramebuffer);
}

void PXAAChain::build(int width, int height, const std::string& framePrefix)
{
    programs.initPredicateProgram = new GLFragmentProgram("shaders/init_aa_predicate.glsl", framePrefix.c_str());
    programs.fillPredicateProgram = new GLFragmentProgram("shaders/fill_aa_predicate_ext.glsl", framePrefix.c_str());
    // These sampler units must match the bindTexture calls in computePredicate.
    programs.fillPredicateProgram->setUniformInt("sourceH", 0);
    programs.fillPredicateProgram->setUniformInt("sourceV", 1);
    programs.applyPredicateProgram = new GLFragmentProgram("shaders/apply_aa_predicate.glsl", framePrefix.c_str());
    // These units follow the order of the input list that apply passes to runPass.
    programs.applyPredicateProgram->setUniformInt("predicate", 0);
    programs.applyPredicateProgram->setUniformInt("image", 1);

    targets.predicateSources = new GLMultiRenderTexture(width, height, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    targets.predicateImage = newPassTarget(width, height);
    // computePredicate never clears this image, so a texel that the fill shader doesn't store to
    // keeps its earlier content, at first this zero.
    clearTarget(targets.predicateImage);

    // Drivers without framebuffers that have no attachments leave the entry point null.
    RUNTIME_ASSERT(glFramebufferParameteri != NULL,
                   "Framebuffers without attachments (GL_ARB_framebuffer_no_attachments) are not available");
    glGenFramebuffersEXT(1, &targets.predicateFillFramebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER, targets.predicateFillFramebuffer);
    // With no attachment to take a size from, the default width and height define the raster area;
    // left at zero, the framebuffer would be incomplete.
    glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_WIDTH, width);
    glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_HEIGHT, height);
    RUNTIME_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
                   "Predicate fill framebuffer incomplete");
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
}

void PXAAChain::computePredicate(GLRenderTexture* input)
{
    // Nearest filtering makes each lookup return one stored texel instead of a mix of neighbours,
    // which would blur the differences between pixels.
    input->setFiltering(GL_NEAREST);
    runPass(programs.initPredicateProgram, targets.predicateSources, {input});
    input->setFiltering(GL_LINEAR);

    // The fill pass writes only by image stores: it shades one fragment per
    // predicate texel through an attachment-less framebuffer of the
    // post-process size, whatever the window's size.
    GLRenderTexture* predicateImage = targets.predicateImage;
    programs.fillPredicateProgram->bind();
    targets.predicateSources->bindTexture(0, 0);
    targets.predicateSources->bindTexture(1, 1);
    // Image units are numbered apart from texture units, so image unit 0 doesn't displace the
    // source texture on texture unit 0.
    glBindImageTexture(0, predicateImage->texture, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
    RUNTIME_GL_ASSERT("BindImageTexture bugged out.");
    GLint viewport[4];
    // Binding a framebuffer doesn't change the viewport, so the caller's is saved here and put
    // back after the draw for the passes that follow.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebufferEXT(GL_FRAMEBUFFER, targets.predicateFillFramebuffer);
    glViewport(0, 0, predicateImage->width, predicateImage->height);
    drawFullscreenQuad();
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    programs.fillPredicateProgram->unbind();
    // Image stores become visible to later texture fetches only after a barrier.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
}

void PXAAChain::apply(GLRenderTexture* input, GLRenderTexture* target)
{
    // Must come first: the blending pass samples the predicate this writes, and relies on the
    // linear filter it leaves on the input.
    computePredicate(input);
    runPass(programs.applyPredicateProgram, target, {targets.predicateImage, input});
}

std::vector<AAIntermediateImage> PXAAChain::intermediateImages(const std::string& technique) const
{
    const GLRenderTexture& predicate = *targets.predicateImage;
    // The predicate's size serves for the sources too, as build gives both targets the same one.
    // Each entry keeps only a pointer to its decoding, so the decodings passed here must have
    // static storage.
    auto image = [&](std::string name, const char* fileName, std::string description, GLuint texture,
                     const IntermediateDecoding& decoding) {
        return AAIntermediateImage{std::move(name), fileName,        std::move(description), texture,
                                   predicate.width, predicate.height, &decoding};
    };
    return {image(technique + " sources, bottom boundaries", "sources-bottom",
                  technique + " initialisation, each pixel's bottom boundary", targets.predicateSources->textures[0],
                  bottomSourceDecoding),
            image(technique + " sources, left boundaries", "sources-left",
                  technique + " initialisation, each pixel's left boundary", targets.predicateSources->textures[1],
                  leftSourceDecoding),
            image(technique + " predicate weights", "predicate", technique + " predicate (blending weights)",
                  predicate.texture, predicateDecoding)};
}
