// The anti-aliasing settings of one configuration as one value: resolution
// scale, MSAA sample count, sample shading, alpha-to-coverage and the
// post-process mode. The GLManager keeps the current configuration's in its
// own fields and hands them out as this value (GLManager::settings,
// GLManager::applySettings); the presets, the comparison configuration of
// the split screen and jaglens-measure's configurations are values of it,
// and every text that names a configuration is built here.
#pragma once

#include <string>

#include "ppaa/PPAAMode.h"

struct ComparisonSettings {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int sampleCount = 1;
    float sampleShading = 0.0f;
    bool alphaToCoverage = false;
    PPAAMode mode = PPAA_NONE;
    bool taa = false;  // temporal anti-aliasing after the mode's chain

    // The samples of a pixel that run the fragment shading, as the status
    // line counts them: samples times shading, in single precision, truncated.
    int shadedSamples() const;
    // The buffer set's size for a window: each dimension scaled in single
    // precision and truncated toward zero.
    int bufferWidth(int windowWidth) const;
    int bufferHeight(int windowHeight) const;

    // "1.0x1.0 OGSSAA 1xMSAA (of which 0 are SSAA samples), PPAA: None, Alpha-to-coverage: off",
    // and ", TAA: on" after it while temporal anti-aliasing is on.
    std::string statusLine() const;
    // The same in a few words, short enough for half the window:
    // "2.0x2.0 OGSSAA, 4xMSAA (4 SSAA), SMAA", with ", A2C" when alpha-to-coverage is on
    // and "+TAA" after the mode when temporal anti-aliasing is.
    std::string shortName() const;

    bool operator==(const ComparisonSettings& other) const;
    bool operator!=(const ComparisonSettings& other) const { return !(*this == other); }
};
