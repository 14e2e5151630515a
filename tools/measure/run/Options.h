// The command line of jaglens-measure. Paths are taken relative to the
// directory the tool was started in, before it enters the run directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measure/metrics/Flip.h"
#include "measure/run/Configurations.h"

// A picture to measure instead of the scenes (--image), with the reference
// given right after it (--reference), if any.
struct PictureArgument {
    std::string picture;
    std::string reference;  // empty: none
};

// The error figure the chart plots against cost.
enum class ChartError { edgeMae, flip };

struct Options {
    std::string runDirectory = ".";
    std::string outDirectory = "measure-report";       // every output, unless moved below
    std::vector<const Configuration*> configurations;  // default: the fifteen; with pictures, the five modes
    std::vector<int> scenes;                           // indices into sceneCells; default: all six
    float time = 40.0f;      // animation time of the measured frame, at most largestTime from 0
    int frames = 16;         // length of the sequence for flicker, the first frame at `time`
    int timingFrames = 101;  // frames whose median cost is reported
    int64_t seed = -1;       // of the timing rounds' order; -1: a new one for the run
    bool paused = false;     // every frame at `time`, as the paused viewer shows it
    // Outputs that may live elsewhere; empty: in outDirectory under their own names.
    std::string csvPath;
    std::string sheetPath;
    std::string intermediatesDirectory;
    std::string baselineDirectory;  // an earlier report to compare with; empty: none
    // Every --baseline, oldest first, the last being baselineDirectory: the
    // chart draws each configuration's way through them to this run.
    std::vector<std::string> baselineHistory;
    int cropSize = 80;
    int zoom = 2;
    double pixelsPerDegree = defaultPixelsPerDegree;  // FLIP's viewing condition
    ChartError chartError = ChartError::edgeMae;
    // Given: the run measures these pictures, not the scenes.
    std::vector<PictureArgument> pictures;
    bool help = false;
    bool version = false;
};

// From 2^14 = 16384 on, single precision spaces its values 1/512 apart or
// more, over 1 % of the 1/6 between two frames, and at 2^22 a frame step is
// lost altogether. 16000 keeps a sequence of 1000 frames (167 units) below 2^14.
const float largestTime = 16000.0f;

const uint64_t largestSeed = 4294967295u;

// --baseline may be given this many times at most.
const size_t largestBaselineHistory = 6;

// Fills options from the arguments; false with a one-line reason on a bad argument.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
std::string usageText();
