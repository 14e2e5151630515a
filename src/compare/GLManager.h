// The comparison renderer: the anti-aliasing settings the user changes from
// the keyboard, every GL resource a frame needs, and the frame itself.
// One instance per process, reached through glManager. Fields are public and
// read and written directly by the scenes, the controls and the screenshot.
#pragma once

#include <string>

#include "app/Timer.h"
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

private:
    void build();
    void deleteResources();
};

extern GLManager* glManager;
