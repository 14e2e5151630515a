// The comparison renderer: the anti-aliasing settings the user changes from
// the keyboard, every GL resource a frame needs, and the frame itself.
// One instance per process, reached through glManager. Fields are public and
// read and written directly by the scenes, the controls and the screenshot.
//
// Beside the current configuration it keeps the split screen's comparison
// configuration (its settings and a buffer set of its own) and the views
// that show more than the plain picture (ViewOptions), which a ViewComposer
// assembles into the window picture.
#pragma once

#include <string>

#include "app/Timer.h"
#include "compare/BufferSet.h"
#include "compare/ComparisonSettings.h"
#include "compare/FrameCostMeter.h"
#include "compare/ViewComposer.h"
#include "compare/ViewOptions.h"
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

    void drawTransparencyScene();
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

    // (Re)builds the comparison configuration's buffer set for
    // comparisonSettings, with a fresh post-process history, or deletes it.
    void buildComparison();
    void deleteComparison();
    // Exchanges the buffer set in the fields, sizes included, with that one.
    void swapBufferSet(BufferSet& set);

    // Whether the window shows more than the output buffer: the split, the
    // magnifier, an intermediate image or the cost line.
    bool composesWindow() const;
    // Index into aaManager->intermediateImages() of the image shown in place
    // of the current picture; -1 when the picture itself is shown.
    int shownIntermediate() const;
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
    AAManager* aaManager;
    GLRenderTexture* mainBuffer;
    GLRenderTexture* resolveBuffer;
    GLRenderTexture* outputBuffer;
    GLRenderTexture* screenshotBuffer;
    GLRenderTexture* grassTexture;
    GLRenderTexture* fenceTexture;
    GLFragmentProgram* sineShader;
    PPAAMode savedPPAAMode;
    Timer animationTimer;

    ViewOptions views;
    // The split screen's right half: preset 1 until B stores the current
    // configuration; its buffers exist while the split is on.
    ComparisonSettings comparisonSettings;
    BufferSet comparisonBuffers;
    ViewComposer* composer;      // made by the first frame that composes
    FrameCostMeter* costMeter;   // made by the first frame with the cost line

private:
    void build();
    void deleteResources();
    // The frame's steps: the scenes, labels, status line and (when asked)
    // the overlay into mainBuffer, resolved into resolveBuffer; the
    // post-process stage into outputBuffer.
    void drawScenes(bool withOverlay);
    void postProcess();
    // The overlay, drawn, or only aged while it is hidden.
    void drawOverlay();
    void renderComposedFrame();
    void drawComparisonPicture();
    void markCost(FrameCostMeter::Mark mark);

    bool windowComposed;  // what the last frame showed
};

extern GLManager* glManager;
