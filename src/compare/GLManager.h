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

    ViewComposer* composer;  // the views beyond the plain picture

private:
    void build();
    void deleteResources();
    void drawScenes(const ComparisonSettings& configuration, const BufferSet& buffers, bool withOverlay);
    // The overlay, drawn, or only aged while it is hidden.
    void drawOverlay();

    bool windowComposed;  // what the last frame showed
};

extern GLManager* glManager;
