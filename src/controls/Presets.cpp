// The eight presets of the digit keys, each a difference from the neutral
// settings, confirmed with a fixed text and followed by a rebuild.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "controls/Controls.h"

#include "app/Timer.h"
#include "compare/GLManager.h"
#include "text/MessageOverlay.h"

void applyPreset(int n)
{
    GLManager& m = *glManager;
    m.scaleX = 1.0f;
    m.scaleY = 1.0f;
    m.sampleCount = 1;
    m.sampleShading = 0.0f;
    m.alphaToCoverage = false;
    m.aaManager->mode = PPAA_NONE;

    const char* confirmation = NULL;
    switch (n) {
    case 1: confirmation = "Preset: none (disabled all AA)"; break;
    case 2: m.sampleCount = 4; confirmation = "Preset: 4xMSAA"; break;
    case 3: m.scaleX = 2.0f; m.scaleY = 2.0f; confirmation = "Preset: 2x2OGSSAA"; break;
    case 4: m.sampleCount = 4; m.sampleShading = 1.0f; confirmation = "Preset: 4xSGSSAA"; break;
    case 5: m.aaManager->mode = PPAA_FXAA; confirmation = "Preset: FXAA"; break;
    case 6: m.aaManager->mode = PPAA_SMAA; confirmation = "Preset: SMAA"; break;
    case 7:
        m.scaleX = 1.5f;
        m.scaleY = 1.5f;
        m.aaManager->mode = PPAA_SMAA;
        confirmation = "Preset: 1.5x1.5 OGSSAA + SMAA";
        break;
    case 8:
        m.scaleX = 2.0f;
        m.scaleY = 2.0f;
        m.sampleCount = m.maxSamples;
        m.sampleShading = 1.0f;
        confirmation = "Preset: best (2x2 OGSSAA + maximum available SGSSAA)";
        break;
    default: RUNTIME_ASSERT(false, "Unknown preset"); break;
    }
    MessageOverlay::instance().post(confirmation);
    m.createBuffers();
}
