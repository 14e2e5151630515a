// Temporal anti-aliasing for one frame size: the stage that runs after the
// post-process mode's chain and before the blit to the window. Each frame
// the scenes are drawn with a sub-pixel jitter (jitter()), a velocity pass
// draws them again into velocityTarget, each pixel's motion in pixels since
// the previous frame without the jitter, and resolve() blends the frame into
// a floating-point colour history reprojected along that motion, after
// clipping the history to the frame's neighbourhood.
//
// Frame order: jitter() for the projection; beginVelocity(), the scenes
// with a SceneMotion (scenes/SceneDrawing.h), the alpha-tested ones through
// alphaTestedVelocityProgram and the others through velocityProgram,
// endVelocity(); the mode's chain into chainOutput; then resolve() from it.
// The velocity pass and resolve() expect the post-process state
// (ppaa/FullscreenQuad.h).
#pragma once

#include <vector>

#include <GL/glew.h>

#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/IntermediateImages.h"
#include "ppaa/PPAAMode.h"
#include "taa/HaltonJitter.h"

class TAAStage {
public:
    TAAStage(int width, int height);
    ~TAAStage();
    TAAStage(const TAAStage&) = delete;
    TAAStage& operator=(const TAAStage&) = delete;

    // The offset of this frame's samples, in pixels.
    Jitter jitter() const { return haltonJitter(frame); }
    // Multiplies the current matrix, the projection before its perspective,
    // by the translation that moves the picture by jitter().
    void applyJitter() const;

    // Makes velocityTarget current and clears motion and depth; the caller
    // binds the velocity program each scene needs.
    void beginVelocity();
    void endVelocity();

    // How the frame relates to the previous one.
    enum FrameKind {
        moving,     // the scenes moved, as the velocity target says
        still,      // nothing in the picture changed: the history accumulates
        startOver,  // no usable history: the frame starts it anew
    };
    // Blends source (the post-processed frame, W x H RGBA8) into the history
    // and writes the result into target (W x H RGBA8); the next frame takes
    // the next jitter.
    void resolve(GLRenderTexture* source, GLRenderTexture* target, FrameKind kind);
    // The motion vectors, the reprojected history and the rectification as
    // the last resolve left them (TAAIntermediates.cpp).
    std::vector<AAIntermediateImage> intermediateImages() const;
    // The next resolve starts the history anew, whatever kind of frame it is given.
    void resetHistory() { historyValid = false; }

    int width, height;
    GLFragmentProgram* velocityProgram;             // for scenes drawn with the alpha test off
    GLFragmentProgram* alphaTestedVelocityProgram;  // the same, passing unit 0's alpha to the alpha test
    GLFragmentProgram* resolveProgram;
    GLRenderTexture* chainOutput;          // RGBA8: the post-process mode's output, the resolve's input
    GLRenderTexture* velocityTarget;       // RG16F motion in pixels, with depth
    GLRenderTexture* history[2];           // RGBA16F: colour, and the frames it holds in alpha
    GLRenderTexture* reprojectedTarget;    // RGBA8: the history as reprojected, and how far clipping moved it
    GLRenderTexture* motionTarget;         // RGBA8: the motion the resolve used, by direction
    GLuint resolveFramebuffers[2];         // entry i written with the two diagnostics
    GLuint currentSampler;                 // bilinear, for the resolve's reads of the frame
    int historyIndex;                      // entry the next resolve writes
    bool historyValid;                     // false until the first resolve and after resetHistory()
    unsigned frame;                        // frames resolved, the jitter's position
    // Whether resolves write the two diagnostic images (an intermediate view shows one).
    bool writeDiagnostics;
    GLint blendUniform[5];                 // locations: frame kind, motion weight, still frames, carried frames, jitter
    FrameKind lastKind;                    // of the last resolve

    // The last frame resolved, for the next one to tell whether it continues
    // it: its number in the viewer's count, its animation time, its mode.
    unsigned lastFrame;
    float lastTime;
    PPAAMode lastMode;

private:
    void build();
    void deleteResources();
};
