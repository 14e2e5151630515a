// The eight presets of the digit keys, each a value of the settings (a
// difference from the neutral ones), confirmed with a fixed text and
// followed by a rebuild.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "controls/Controls.h"

#include "app/Timer.h"
#include "compare/GLManager.h"
#include "text/MessageOverlay.h"

Preset preset(int n, int maxSamples)
{
    ComparisonSettings s;
    switch (n) {
    case 1: return {s, "Preset: none (disabled all AA)"};
    case 2: s.sampleCount = 4; return {s, "Preset: 4xMSAA"};
    case 3: s.scaleX = 2.0f; s.scaleY = 2.0f; return {s, "Preset: 2x2OGSSAA"};
    case 4: s.sampleCount = 4; s.sampleShading = 1.0f; return {s, "Preset: 4xSGSSAA"};
    case 5: s.mode = PPAA_FXAA; return {s, "Preset: FXAA"};
    case 6: s.mode = PPAA_SMAA; return {s, "Preset: SMAA"};
    case 7:
        s.scaleX = 1.5f;
        s.scaleY = 1.5f;
        s.mode = PPAA_SMAA;
        return {s, "Preset: 1.5x1.5 OGSSAA + SMAA"};
    case 8:
        s.scaleX = 2.0f;
        s.scaleY = 2.0f;
        s.sampleCount = maxSamples;
        s.sampleShading = 1.0f;
        return {s, "Preset: best (2x2 OGSSAA + maximum available SGSSAA)"};
    default: RUNTIME_ASSERT(false, "Unknown preset"); return {s, nullptr};
    }
}

void applyPreset(int n)
{
    GLManager& m = *glManager;
    m.applySettings(ComparisonSettings());
    const Preset chosen = preset(n, m.maxSamples);
    m.applySettings(chosen.settings);
    MessageOverlay::instance().post(chosen.confirmation);
    m.createBuffers();
}
