// The images a post-process chain leaves in its targets after
// AAManager::apply, and how to read them: what each channel means and what
// value a stored byte stands for. Each chain lists and decodes its own
// (FXAAChain.cpp, SMAAChain.cpp, PXAAChain.cpp, TPXAAChain.cpp);
// AAManager::intermediateImages asks the current mode's. Every reader goes
// by them: the viewer's intermediate views, jaglens-measure's report and
// the tests, so a chain that changes what it stores changes its own
// decoding and every view and report follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "ppaa/PPAAMode.h"

// The two ways the chains store values in a byte: the fraction 0 to 1, or a
// small integer level.
double storedFraction(int stored);
double storedLevel(int stored);

struct ChannelDecoding {
    const char* meaning;          // what the channel holds; null: not shown (zero, or the picture's own colour)
    double (*value)(int stored);  // the value a stored byte 0 to 255 stands for
    double fullScale;             // the largest value the chain stores in it
};

struct IntermediateDecoding {
    ChannelDecoding channels[4];  // R, G, B, A
    // The shown channels, R to A.
    std::vector<int> shownChannels() const;
};

struct AAIntermediateImage {
    std::string name;         // on screen: "SMAA edges"
    const char* fileName;     // in the report's file names: "edges"
    std::string description;  // the report's title: "SMAA edge pass output"
    GLuint texture;           // an RGBA8 target of the AAManager, as its last apply() left it
    int width, height;
    const IntermediateDecoding* decoding;
};

// The intermediate views' colours. Each shown channel adds its colour to the
// pixel (clamped to white): R red, G green, B blue, A amber, or white for an
// image with a single shown channel. Zero adds nothing; any other value adds
// the colour at a strength from 0.3 (the smallest) to 1 (fullScale), so
// that every non-zero value shows. colours[channel][stored] is what a stored
// byte adds.
struct IntermediateColours {
    uint8_t colours[4][256][3];
};
IntermediateColours intermediateColours(const IntermediateDecoding& decoding);
// "red", "green", "blue", "amber", or "white" for an image of one shown channel.
const char* channelColourName(const IntermediateDecoding& decoding, int channel);
