/*
 * Turns the bytes stored in a chain's target into values and display colours. A decoding's
 * non-null meanings select the channels, and its value function and full scale set how strongly
 * each of the 256 possible bytes is drawn.
 */
#include "ppaa/IntermediateImages.h"

#include <algorithm>
#include <cmath>

namespace {

const uint8_t channelColours[4][3] = {{255, 70, 70}, {70, 230, 70}, {80, 140, 255}, {255, 190, 0}};
const char* const channelColourNames[4] = {"red", "green", "blue", "amber"};
// The strength of the smallest non-zero value: weights of a few hundredths still show.
const double faintest = 0.3;

}  // namespace

double storedFraction(int stored)
{
    return stored / 255.0;
}

double storedLevel(int stored)
{
    return stored;
}

std::vector<int> IntermediateDecoding::shownChannels() const
{
    std::vector<int> shown;
    for (int channel = 0; channel < 4; ++channel)
        if (channels[channel].meaning)
            shown.push_back(channel);
    return shown;
}

IntermediateColours intermediateColours(const IntermediateDecoding& decoding)
{
    // Zeroed first, so the channels skipped below add nothing to a pixel.
    IntermediateColours table = {};
    const bool single = decoding.shownChannels().size() == 1;
    for (int channel : decoding.shownChannels()) {
        const ChannelDecoding& c = decoding.channels[channel];
        for (int stored = 0; stored < 256; ++stored) {
            const double value = c.value(stored);
            // Level 1 of full scale 3 gives 0.3 + 0.7 / 3 = 0.533, so red adds (136, 37, 37). The
            // min keeps a value above fullScale at strength 1, which also keeps the product within
            // a byte.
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
