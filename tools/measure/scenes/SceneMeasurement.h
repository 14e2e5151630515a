// One measuring run: the reference sequence first, then every configuration
// rendered over the same frames, timed, and compared cell by cell.
// Configurations that come to the same settings are measured once.
#pragma once

#include <string>
#include <vector>

#include "measure/run/Configurations.h"
#include "measure/report/CropPictures.h"
#include "measure/report/Intermediates.h"
#include "measure/metrics/Metrics.h"
#include "measure/run/Options.h"
#include "measure/metrics/Spread.h"
#include "gl/RGBAImage.h"

// GL-side cost of one frame over the timed frames. frame:
// GLManager::renderFrame as a whole; post: a separate AAManager::apply on
// the same resolved frame; draw: frame minus post, that is scenes, text,
// resolve and the window blit. Each the median of the timing rounds with
// the quartiles of every timed frame.
struct FrameCost {
    Spread draw, post, frame;
    double loadAverage = 0.0;         // of the machine over the last minute, the median as the rounds ended
    std::vector<double> frameRounds;  // the whole frame's cost of each round, for the paired comparisons
    std::vector<double> frameTimes;   // every timed frame, in the order timed
};

// Where each measured cell's crop lies, in the window picture: where its
// reference has the most edge pixels.
struct CropPlace {
    int x = 0, y = 0;
};

struct ReferenceSequence {
    std::vector<RGBAImage> frames;            // window-sized, frame 0 at the measured time
    std::vector<std::vector<uint8_t>> edges;  // per scene cell, from frame 0
    std::vector<CropPlace> crops;             // per scene cell
};

struct ConfigurationResult {
    std::vector<std::string> names;  // every configuration of these settings, in the order measured
    // As the configuration came to on this driver: configurations that share
    // them are measured once, and the chart groups by them.
    ComparisonSettings settings;
    bool reference = false;
    FrameCost cost;
    std::vector<CellFigures> cells;  // per scene; only the measured scenes are filled
    CellFigures all;                 // the measured cells pooled
    RGBAImage measuredFrame;         // the frame at the measured time, for the contact sheet
    std::vector<CapturedIntermediate> intermediates;  // the chain's targets after that frame
    std::vector<CropTile> crops;     // per measured scene, written while measuring

    // The names as one label: "p1-none, none".
    std::string label() const;
};

// Renders the reference sequence and writes each measured cell's crop of it
// (and its motion) under `cropsDirectory`, into `columns`.
ReferenceSequence renderReference(GLManager& manager, const Options& options, const std::string& cropsDirectory,
                                  std::vector<CropColumn>& columns);

// The result measured earlier with the settings the manager has now, if any.
ConfigurationResult* findSameSettings(std::vector<ConfigurationResult>& results, const GLManager& manager,
                                      const Configuration& configuration);

// Measures the pictures of the configuration the manager has been set to,
// writing its crops under `cropsDirectory`; its cost is timed later, in
// rounds with the others (TimingRounds.h).
ConfigurationResult measureConfiguration(GLManager& manager, const Configuration& configuration,
                                         const ReferenceSequence& reference, const Options& options,
                                         const std::string& cropsDirectory, const std::string& progressPrefix);
