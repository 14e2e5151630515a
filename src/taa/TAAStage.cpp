// Construction, teardown and the jitter of the temporal anti-aliasing stage.
#define RUNTIME_CHECK_SOURCE "TAAStage"
#include "taa/TAAStage.h"

#include "app/Timer.h"
#include "app/stuff.h"

// Builds all the GL objects of one frame size in a single pass and frees them again, whether the
// stage ends normally or its construction fails halfway. The two history entries take turns: a
// resolve reads one and writes the other through the framebuffer of the same index. The jitter
// depends on the frame counter alone, which resolve() advances, so projection and resolve see the
// same offset within a frame.
TAAStage::TAAStage(int width, int height)
    : width(width), height(height), velocityProgram(nullptr), alphaTestedVelocityProgram(nullptr),
      resolveProgram(nullptr), chainOutput(nullptr),
      velocityTarget(nullptr),
      history{nullptr, nullptr}, reprojectedTarget(nullptr), motionTarget(nullptr),
      resolveFramebuffers{0, 0}, currentSampler(0), historyIndex(0), historyValid(false), frame(0), writeDiagnostics(false), blendUniform{-1, -1, -1, -1, -1}, lastKind(startOver),
      lastFrame(0), lastTime(0.0f), lastMode(PPAA_NONE)
{
    // A constructor that throws never gets its destructor run, so what build() had made so far is
    // freed here. This relies on the initializers above: what was not reached is still null or 0.
    try {
        build();
    } catch (...) {
        deleteResources();
        throw;
    }
}

TAAStage::~TAAStage() { deleteResources(); }

static GLRenderTexture* newTarget(int width, int height, GLenum internalFormat, GLenum format, GLenum type)
{
    GLRenderTexture* target = new GLRenderTexture(width, height, internalFormat, format, type, 1, false);
    target->setWrapping(GL_CLAMP_TO_EDGE);
    return target;
}

void TAAStage::build()
{
    // The size is compiled into the programs as well as given to the targets, so another frame
    // size takes another stage.
    const std::string prefix =
        formatString("#version 410 compatibility\n#define FRAME_WIDTH %d\n#define FRAME_HEIGHT %d\n", width, height);
    velocityProgram = new GLFragmentProgram("shaders/taa_velocity.glsl", prefix.c_str());
    // The define goes after the prefix because GLSL wants #version ahead of everything but
    // comments and blanks.
    alphaTestedVelocityProgram =
        new GLFragmentProgram("shaders/taa_velocity.glsl", (prefix + "#define ALPHA_TESTED\n").c_str());
    alphaTestedVelocityProgram->setUniformInt("coverage", 0);
    resolveProgram = new GLFragmentProgram("shaders/taa_resolve.glsl", prefix.c_str());
    // These units must match the ones resolve() binds: the frame on 0, the older history entry on
    // 1, the velocity target on 2.
    resolveProgram->setUniformInt("current", 0);
    resolveProgram->setUniformInt("history", 1);
    resolveProgram->setUniformInt("motion", 2);
    // resolve() sets these by index, so the order here is the order there. A uniform the shader
    // declares but doesn't use may also have no location and fail the check.
    const char* uniforms[5] = {"frameKind", "motionWeight", "stillFrames", "carriedFrames", "jitter"};
    for (int i = 0; i < 5; ++i) {
        blendUniform[i] = glGetUniformLocationARB(resolveProgram->program, uniforms[i]);
        RUNTIME_ASSERT(blendUniform[i] >= 0, formatString("shaders/taa_resolve.glsl lacks the uniform %s", uniforms[i]));
    }

    chainOutput = newTarget(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    velocityTarget = new GLRenderTexture(width, height, GL_RG16F, GL_RG, GL_FLOAT, 1, true);
    for (GLRenderTexture*& entry : history) {
        entry = newTarget(width, height, GL_RGBA16F, GL_RGBA, GL_FLOAT);
        // The resolve's Lanczos-3 filter reads it through bilinear taps.
        entry->setFiltering(GL_LINEAR);
    }
    reprojectedTarget = newTarget(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    motionTarget = newTarget(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);

    // The resolve reads the frame pixel by pixel, and between pixels where
    // the frame takes over from the history; the caller's texture keeps its own filtering.
    glGenSamplers(1, &currentSampler);
    glSamplerParameteri(currentSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(currentSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(currentSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(currentSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Attachment 1 is the caller's target, attached at every resolve.
    glGenFramebuffersEXT(2, resolveFramebuffers);
    // Framebuffer i writes history[i] while the resolve samples history[1 - i], as sampling a
    // texture that is being drawn to is undefined. Both share the diagnostic targets.
    for (int i = 0; i < 2; ++i) {
        glBindFramebufferEXT(GL_FRAMEBUFFER, resolveFramebuffers[i]);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, history[i]->texture, 0);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, reprojectedTarget->texture, 0);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT3, GL_TEXTURE_2D, motionTarget->texture,
                                  0);
    }
    // Nothing reads an entry before a resolve has written it; cleared all the same.
    for (GLRenderTexture* entry : history) {
        entry->makeCurrent();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        entry->release();
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    RUNTIME_GL_ASSERT("Error during TAAStage initialization.");
}

void TAAStage::deleteResources()
{
    // One call makes both names, so the first stands for the pair.
    if (resolveFramebuffers[0])
        glDeleteFramebuffersEXT(2, resolveFramebuffers);
    resolveFramebuffers[0] = resolveFramebuffers[1] = 0;
    if (currentSampler)
        glDeleteSamplers(1, &currentSampler);
    currentSampler = 0;
    delete velocityProgram;
    delete alphaTestedVelocityProgram;
    delete resolveProgram;
    delete chainOutput;
    delete velocityTarget;
    delete history[0];
    delete history[1];
    delete reprojectedTarget;
    delete motionTarget;
    // Cleared so that a repeated call deletes nothing twice.
    velocityProgram = alphaTestedVelocityProgram = resolveProgram = nullptr;
    chainOutput = velocityTarget = history[0] = history[1] = reprojectedTarget = motionTarget = nullptr;
}

void TAAStage::applyJitter() const
{
    const Jitter j = jitter();
    // The picture spans 2 units across width pixels: 0.25 pixels at a width of 800 is 0.000625.
    // Applied after the perspective, the shift is scaled by w and so is the same at every depth.
    glTranslatef(2.0f * j.x / float(width), 2.0f * j.y / float(height), 0.0f);
}
