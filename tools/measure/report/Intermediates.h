// The intermediate images of the post-process chains, made legible for the
// report: each channel that carries a meaning becomes a panel of its own,
// stretched to its largest value and shown on a colour ramp, under a title
// that says what the channel means. Which images a mode has, what their
// channels mean and what a stored byte stands for come from the technique
// itself (AAManager::intermediateImages, which asks the chain's own file in
// src/ppaa), the decodings the viewer's intermediate views go by as well.
#pragma once

#include <string>
#include <vector>

#include "measure/metrics/ImageOperations.h"
#include "compare/GLManager.h"
#include "gl/RGBAImage.h"

// The current mode's intermediate images, read back right after a frame.
struct CapturedIntermediate {
    AAIntermediateImage kind;  // which image, and how to read it
    RGBAImage image;           // at the buffer size, as the chain wrote it
};
std::vector<CapturedIntermediate> captureIntermediates(const AAManager& manager);

struct ChannelPanel {
    char channel;         // 'R', 'G', 'B' or 'A'
    std::string meaning;  // "this pixel takes from the one below"
    double largest;       // the largest value it stands for: the top of the ramp
    int x = 0, y = 0;     // lower-left corner of the panel in the written picture
};

struct IntermediateImage {
    std::string file;  // absolute path of the PNG
    std::string configuration;  // the label it was written with
    std::string name;  // the technique's file name for it: "edges", "weights", "predicate", ...
    std::string description;  // what the image is, in a few words
    int width = 0, height = 0;
    std::vector<ChannelPanel> panels;
};

// The longest name a chain gives an intermediate image ("sources-bottom"),
// so that the names of a run's files can be checked before it measures.
const size_t longestIntermediateName = 14;

// Writes <directory>/<stem>-<name>.png for every captured image, titled
// with `label` (the configuration, and the picture in a picture run); a
// file that can't be written fails a runtime check.
std::vector<IntermediateImage> writeIntermediates(const std::vector<CapturedIntermediate>& captured,
                                                  const std::string& stem, const std::string& label,
                                                  const std::string& directory);
// The same for the images the manager's current mode holds now, each read
// back, written and let go before the next, so that a large picture's run
// holds one of them at a time.
std::vector<IntermediateImage> writeIntermediatesOf(const AAManager& manager, const std::string& stem,
                                                    const std::string& label, const std::string& directory);
// The same for a configuration of a scene run: stem and label are its name.
std::vector<IntermediateImage> writeIntermediates(const std::vector<CapturedIntermediate>& captured,
                                                  const std::string& configuration, const std::string& directory);

// The colour ramp of the panels, for a value 0 to 1 of the stretched channel:
// black only for exactly 0, so that every non-zero value shows.
Colour rampColour(double value);
