// The resolve pass: one draw of shaders/taa_resolve.glsl that writes the new
// history entry, the output and the two diagnostic images at once.
#define RUNTIME_CHECK_SOURCE "TAAStage"
#include "taa/TAAStage.h"

#include "app/Timer.h"
#include "ppaa/FullscreenQuad.h"

// Where the frame's least weight ends its slow rise, at a pixel a frame: high
// enough that the blur of resampling the history stays within a few frames
// (docs/taa.md); slower content keeps a longer history, and from 0.75 to
// 1.25 pixels a frame fast motion lifts the weight on to 1 (the resolve shader).
static const float motionWeight = 0.35f;
// While still, the history is a plain average of up to this many frames.
static const float stillFrames = 64.0f;
// What a still run counts the history it starts from as, in frames: that
// history was blended in motion, resampled and clipped, and may hold up to
// 1 / slowWeight frames (the resolve shader); counted as one, the still
// frames soon outweigh it (docs/taa.md).
static const float framesCarriedIntoStill = 1.0f;

void TAAStage::resolve(GLRenderTexture* source, GLRenderTexture* target, FrameKind kind)
{
    static const GLenum withDiagnostics[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                              GL_COLOR_ATTACHMENT3};
    static const GLenum withoutDiagnostics[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_NONE, GL_NONE};
    if (!historyValid)
        kind = startOver;
    const float carriedFrames = kind == still && lastKind != still ? framesCarriedIntoStill : stillFrames;
    lastKind = kind;
    historyValid = true;
    const int i = historyIndex;
    glBindFramebufferEXT(GL_FRAMEBUFFER, resolveFramebuffers[i]);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, target->texture, 0);
    glDrawBuffers(4, writeDiagnostics ? withDiagnostics : withoutDiagnostics);
    RUNTIME_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
                   "TAA resolve framebuffer incomplete");

    source->bindTexture(0);
    glBindSampler(0, currentSampler);
    history[1 - i]->bindTexture(1);
    velocityTarget->bindTexture(2);
    resolveProgram->bind();
    glUniform1iARB(blendUniform[0], int(kind));
    glUniform1fARB(blendUniform[1], motionWeight);
    glUniform1fARB(blendUniform[2], stillFrames);
    glUniform1fARB(blendUniform[3], carriedFrames);
    const Jitter j = jitter();
    glUniform2fARB(blendUniform[4], j.x, j.y);
    drawFullscreenQuad();
    GLFragmentProgram::unbind();
    glBindSampler(0, 0);

    // The target stays no attachment of ours between frames.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    historyIndex = 1 - i;
    ++frame;
}
