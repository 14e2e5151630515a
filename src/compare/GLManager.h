// The comparison renderer: the anti-aliasing settings the user changes from
// the keyboard, every GL resource a frame needs, and the frame itself.
// One instance per process, reached through glManager. Fields are public and
// read and written directly by the scenes, the controls and the screenshot.
//
// The views that show more than the plain picture, with the split screen's
// comparison configuration, belong to its ViewComposer; they draw each
// configuration's picture through drawConfiguration.
#pragma once

#include <string>

#include "app/Timer.h"
#include "compare/BufferSet.h"
#include "compare/ComparisonSettings.h"
#include "compare/FrameCostMeter.h"
#include "compare/ViewComposer.h"
#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/AAManager.h"

class GLManager {
public:
    GLManager();
    // The viewer never deletes its GLManager; tests and tools do.
    ~GLManager();
    GLManager(const GLManager&) = delete;
    GLManager& operator=(const GLManager&) = delete;

    // (Re)builds mainBuffer, resolveBuffer, outputBuffer and the AAManager for
    // the current scale and sample count, keeping the post-process mode.
    void createBuffers();
    void destroyBuffers();
    void renderFrame();

    // The one scene alpha-to-coverage applies to, with that configuration's setting.
    void drawTransparencyScene(bool withAlphaToCoverage);
    void drawGeometry2DScene();
    void drawSubpixelScene();
    void drawGeometry3DScene();
    void drawTextureScene();
    void drawShaderScene();

    // Blit filter for bringing the buffer set to the window size.
    GLenum windowBlitFilter() const;
    std::string statusLine() const;

    // The current configuration as one value, from the fields and the mode
    // of aaManager; applySettings writes them back and rebuilds nothing.
    ComparisonSettings settings() const;
    void applySettings(const ComparisonSettings& settings);
    // Turns temporal anti-aliasing on or off; off, an intermediate view of
    // one of its images goes back to the picture.
    void setTemporalAA(bool on);

    // The current configuration's intermediate images: its mode's, then,
    // while temporal anti-aliasing is on, the stage's.
    std::vector<AAIntermediateImage> intermediateImages() const;
    // The current configuration's buffers as a set, still owned by the fields.
    BufferSet currentBuffers() const;
    // Exchanges the buffer set in the fields, sizes included, with that one.
    void swapBufferSet(BufferSet& set);
    // Draws a configuration's picture into a buffer set built for it: the
    // scenes, labels, its status line and (when asked) the overlay into the
    // main buffer, resolved, then post-processed into the output buffer.
    // The plain frame draws the current configuration so; the views draw
    // the comparison's the same way.
    void drawConfiguration(const ComparisonSettings& configuration, const BufferSet& buffers, bool withOverlay,
                           const PictureMarks& marks = PictureMarks());
    // The resolved picture of a buffer set into its output buffer: the mode's
    // chain and, with TAA, the temporal stage after it.
    void postProcess(const ComparisonSettings& configuration, const BufferSet& buffers);
    // The temporal anti-aliasing of a configuration's picture, after its
    // mode's chain wrote buffers.taaStage->chainOutput: the velocity pass,
    // the resolve into the output buffer, and the stage's record of the frame.
    void drawTemporalAA(const ComparisonSettings& configuration, const BufferSet& buffers);
    // drawTemporalAA's velocity pass: the scenes' motion since previousTime
    // into buffers.taaStage->velocityTarget, zero elsewhere.
    void drawVelocityPass(const BufferSet& buffers, float previousTime);
    // Copies what the last frame put on the window, at the window's size, into that framebuffer.
    void blitWindowPictureTo(GLuint framebuffer);

    // Animation time of one frame at 60 frames per second: the clock runs at 10 units per second.
    static constexpr float animationFrameStep = 1.0f / 6.0f;

    // The texts the frame writes at fixed places, pen x and baseline y in text units.
    struct SceneLabel {
        const char* text;
        float x, y;
    };
    static const SceneLabel sceneLabels[6];
    static constexpr float statusLineX = 60.0f;
    static constexpr float statusLineY = 1180.0f;

    bool buffersCreated;
    int windowWidth;
    int windowHeight;
    int sampleCount;
    int maxSamples;
    int bufferWidth;
    int bufferHeight;
    float sampleShading;
    float scaleX;
    float scaleY;
    float animationTime;
    bool alphaToCoverage;
    bool animate;
    bool temporalAA;  // the current configuration's temporal anti-aliasing
    AAManager* aaManager;
    TAAStage* taaStage;
    GLRenderTexture* mainBuffer;
    GLRenderTexture* resolveBuffer;
    GLRenderTexture* outputBuffer;
    GLRenderTexture* screenshotBuffer;
    GLRenderTexture* grassTexture;
    GLRenderTexture* fenceTexture;
    GLFragmentProgram* sineShader;
    PPAAMode savedPPAAMode;
    Timer animationTimer;

    ViewComposer* composer;  // the views beyond the plain picture

    // What the temporal anti-aliasing knows of the frames: their count, the
    // animation time the last one drew, and whether this one's time was set
    // from outside rather than by the clock or the frame-step keys.
    unsigned frameNumber;
    float lastFrameTime;
    bool clockJumped;
    // A step of the clock between frames up to this long moves the scenes;
    // a longer one is a jump, after which the history starts anew.
    static constexpr float largestClockStep = 1.0f;

private:
    void build();
    void deleteResources();
    void drawScenes(const ComparisonSettings& configuration, const BufferSet& buffers, bool withOverlay);
    // The overlay, drawn, or only aged while it is hidden.
    void drawOverlay();
    // The scenes' camera, jittered for temporal anti-aliasing when it is on.
    void setSceneCamera(TAAStage* jitteredBy);
    // The 2D state and projection of the labels, status line and overlay, jittered like the scenes.
    void setTextCamera(TAAStage* jitteredBy);
    void drawLabels(const ComparisonSettings& configuration);
    // Whether the overlay shows what it showed in the last frame.
    bool overlayUnchanged();
    double lastOverlayState;
    bool overlayStill;  // this frame's overlayUnchanged()

    bool windowComposed;  // what the last frame showed
};

extern GLManager* glManager;
