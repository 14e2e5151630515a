/*
 * Turns the raw bytes a chain leaves in its targets into values, labels and view colours. Constant
 * tables give each channel a meaning, a decoding function and a full scale; intermediateImages()
 * pairs the current mode's textures with the matching tables by pointer. From such a table
 * intermediateColours() precomputes a colour for every byte of each shown channel. Both colour
 * functions ask shownChannels() whether one channel stands alone, so colours and their names
 * agree. No pixel is read here.
 */
#include "ppaa/IntermediateImages.h"

#include <algorithm>
#include <cmath>

#include "ppaa/AAManager.h"

namespace {

// A byte as the fraction 0 to 1 it stores.
double fraction(int stored) { return stored / 255.0; }

// A byte as the small integer level it stores (PXAA's initialisation pass).
double level(int stored) { return stored; }

// The PXAA predicate's levels (fill pass, kept by TPXAA's history): 0 no
// edge; 1 to 128 a short pattern's weight (level - 1) / 254; 129 to 255 a
// long run's weight (level - 129) / 252. Both ranges reach 1/2.
double predicateWeight(int level)
{
    // Level 0 is handled first because the short-pattern formula would give it -1 / 254. Levels 1
    // and 129 both decode to 0, and the tops of the ranges meet at 1/2: 127 / 254 for level 128,
    // 126 / 252 for level 255.
    if (level == 0)
        return 0.0;
    return level <= 128 ? (level - 1) / 254.0 : (level - 129) / 252.0;
}

// Colour channels carry no meaning here, which leaves alpha as the single shown channel, drawn in
// white.
const IntermediateDecoding lumaDecoding = {{{nullptr, fraction, 1.0},
                                            {nullptr, fraction, 1.0},
                                            {nullptr, fraction, 1.0},
                                            {"luma (Rec. 709) of the colour", fraction, 1.0}}};

const IntermediateDecoding smaaEdgeDecoding = {{{"edge with the left neighbour", fraction, 1.0},
                                                {"edge with the neighbour above", fraction, 1.0},
                                                {nullptr, fraction, 1.0},
                                                {nullptr, fraction, 1.0}}};

const IntermediateDecoding smaaWeightDecoding = {{{"this pixel takes from the one above", fraction, 1.0},
                                                  {"the one above takes from this pixel", fraction, 1.0},
                                                  {"this pixel takes from the left one", fraction, 1.0},
                                                  {"the left one takes from this pixel", fraction, 1.0}}};

// The initialisation pass's levels, for the boundary below (sourceH) or on
// the left (sourceV); the risers stand across the run that boundary is in.
const ChannelDecoding riserOnThisSide = {"riser on this side, 0 to 3 pixels", level, 3.0};
const ChannelDecoding riserOnTheFarSide = {"riser on the far side, 0 to 3 pixels", level, 3.0};
// These bytes are small integers, so the full scales are 2 and 3 rather than 1; divided by 255
// first, they would all show near the faintest strength.
const IntermediateDecoding bottomSourceDecoding = {
    {{"edge below: 1 this is the lighter side, 2 the darker", level, 2.0},
     riserOnThisSide,
     riserOnTheFarSide,
     {"one pixel thin: 1 both (a stripe), 2 this one, 3 the one below", level, 3.0}}};
const IntermediateDecoding leftSourceDecoding = {
    {{"edge on the left: 1 this is the lighter side, 2 the darker", level, 2.0},
     riserOnThisSide,
     riserOnTheFarSide,
     {"one pixel thin: 1 both (a stripe), 2 this one, 3 the left one", level, 3.0}}};

const IntermediateDecoding predicateDecoding = {{{"this pixel takes from the one below", predicateWeight, 0.5},
                                                 {"the one below takes from this pixel", predicateWeight, 0.5},
                                                 {"this pixel takes from the left one", predicateWeight, 0.5},
                                                 {"the left one takes from this pixel", predicateWeight, 0.5}}};

// Indexed by channel, R to A; the names below must keep the same order.
const uint8_t channelColours[4][3] = {{255, 70, 70}, {70, 230, 70}, {80, 140, 255}, {255, 190, 0}};
const char* const channelColourNames[4] = {"red", "green", "blue", "amber"};
// The strength of the smallest non-zero value: weights of a few hundredths still show.
const double faintest = 0.3;

}  // namespace

std::vector<int> IntermediateDecoding::shownChannels() const
{
    std::vector<int> shown;
    for (int channel = 0; channel < 4; ++channel)
        if (channels[channel].meaning)
            shown.push_back(channel);
    return shown;
}

std::vector<AAIntermediateImage> AAManager::intermediateImages() const
{
    const int w = lumaTarget->width, h = lumaTarget->height;
    // Every image is reported at the luma target's size. Only the texture's name is copied, so a
    // later apply() can change what the image shows. The decoding is kept by address and must
    // outlive the image, as the constants above do; a temporary would leave it dangling.
    auto image = [&](std::string name, const char* fileName, std::string description, GLuint texture,
                     const IntermediateDecoding& decoding) {
        return AAIntermediateImage{std::move(name), fileName, std::move(description), texture, w, h, &decoding};
    };
    // PXAA's passes, which TPXAA runs first.
    auto predicateImages = [&](const std::string& technique) {
        // The technique changes only names and descriptions: the file names are the same for PXAA
        // and TPXAA, so a caller saving both must keep them apart itself.
        return std::vector<AAIntermediateImage>{
            image(technique + " sources, bottom boundaries", "sources-bottom",
                  technique + " initialisation, each pixel's bottom boundary", predicateSources->textures[0],
                  bottomSourceDecoding),
            image(technique + " sources, left boundaries", "sources-left",
                  technique + " initialisation, each pixel's left boundary", predicateSources->textures[1],
                  leftSourceDecoding),
            image(technique + " predicate weights", "predicate", technique + " predicate (blending weights)",
                  predicateImage->texture, predicateDecoding)};
    };
    // The mode is read now, not remembered from apply(): changing it in between would list targets
    // that the last chain did not fill.
    switch (mode) {
    case PPAA_FXAA: return {image("FXAA luma input", "luma", "FXAA input luma", lumaTarget->texture, lumaDecoding)};
    case PPAA_SMAA:
        return {image("SMAA edges", "edges", "SMAA edge pass output", smaaEdgesTarget->texture, smaaEdgeDecoding),
                image("SMAA blending weights", "weights", "SMAA blending weights", smaaBlendTarget->texture,
                      smaaWeightDecoding)};
    case PPAA_PXAA: return predicateImages("PXAA");
    case PPAA_TPXAA: {
        std::vector<AAIntermediateImage> images = predicateImages("TPXAA");
        // apply() has flipped historyIndex: the entry just written is the other one.
        images.push_back(image("TPXAA history entry", "history", "TPXAA history written this frame",
                               predicateHistory[1 - historyIndex]->texture, predicateDecoding));
        return images;
    }
    default: return {};
    }
}

IntermediateColours intermediateColours(const IntermediateDecoding& decoding)
{
    // Starts at zero, so hidden channels add nothing to a view.
    IntermediateColours table = {};
    const bool single = decoding.shownChannels().size() == 1;
    for (int channel : decoding.shownChannels()) {
        const ChannelDecoding& c = decoding.channels[channel];
        for (int stored = 0; stored < 256; ++stored) {
            const double value = c.value(stored);
            // Zero is kept apart from the 0.3 floor, and values above full scale are held at 1.
            // For an edge level of 1 with full scale 2 the strength is 0.3 + 0.7 * 0.5 = 0.65, and
            // the red component becomes 255 * 0.65 = 165.75, rounded to 166.
            const double strength = value > 0.0 ? faintest + (1.0 - faintest) * std::min(value / c.fullScale, 1.0) : 0.0;
            for (int component = 0; component < 3; ++component) {
                const double full = single ? 255.0 : channelColours[channel][component];
                table.colours[channel][stored][component] = uint8_t(std::lround(full * strength));
            }
        }
    }
    return table;
}

const char* channelColourName(const IntermediateDecoding& decoding, int channel)
{
    return decoding.shownChannels().size() == 1 ? "white" : channelColourNames[channel];
}
