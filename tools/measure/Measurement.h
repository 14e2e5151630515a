// One measuring run: the reference sequence first, then every configuration
// rendered over the same frames, timed, and compared cell by cell.
#pragma once

#include <string>
#include <vector>

#include "Configurations.h"
#include "Intermediates.h"
#include "Metrics.h"
#include "Options.h"
#include "gl/RGBAImage.h"

// Median GL-side cost of one frame. frame: GLManager::renderFrame as a whole;
// post: a separate AAManager::apply on the same resolved frame; draw: frame
// minus post, that is scenes, text, resolve and the window blit.
struct FrameCost {
    double drawMilliseconds = 0.0;
    double postMilliseconds = 0.0;
    double frameMilliseconds = 0.0;
};

struct ReferenceSequence {
    std::vector<RGBAImage> frames;                // window-sized, frame 0 at the measured time
    std::vector<std::vector<uint8_t>> edges;    // per scene cell, from frame 0
};

struct ConfigurationResult {
    std::string name;
    ComparisonSettings settings;  // as the configuration came to on this driver
    FrameCost cost;
    std::vector<CellFigures> cells;  // per scene; only the measured scenes are filled
    CellFigures all;                 // the measured cells pooled
    RGBAImage measuredFrame;           // the frame at the measured time, for the contact sheet
    std::vector<CapturedIntermediate> intermediates;  // the chain's targets after that frame
};

ReferenceSequence renderReference(GLManager& manager, const Options& options);

ConfigurationResult measureConfiguration(GLManager& manager, const Configuration& configuration,
                                         const ReferenceSequence& reference, const Options& options,
                                         const std::string& progressPrefix);
