#include "Intermediates.h"

#include <algorithm>

#include "ImageOperations.h"
#include "TextStamps.h"
#include "app/Timer.h"
#include "app/stuff.h"

namespace {

// What each channel of an intermediate image means; null for a channel the
// chain leaves at zero. The PXAA predicate and the TPXAA history share one
// encoding.
using ChannelMeanings = const char* const[4];

ChannelMeanings smaaEdgeChannels = {"edge with the left neighbour", "edge with the neighbour above", nullptr,
                                    nullptr};
ChannelMeanings smaaWeightChannels = {"this pixel takes from the one above", "the one above takes from this pixel",
                                      "this pixel takes from the left one", "the left one takes from this pixel"};
ChannelMeanings predicateChannels = {"this pixel takes from the one below", "the one below takes from this pixel",
                                     "this pixel takes from the left one", "the left one takes from this pixel"};

// The value a stored byte stands for, 0 to 1.
double fraction(int stored) { return stored / 255.0; }

// The predicate's levels: 0 no edge, 1 to 128 the weight of a short pattern
// (level - 1) / 254, 129 to 255 the weight of a long run (level - 129) / 252.
double predicateWeight(int level)
{
    if (level == 0)
        return 0.0;
    return level <= 128 ? (level - 1) / 254.0 : (level - 129) / 252.0;
}

struct IntermediateKind {
    PPAAMode mode;
    const char* name;
    const char* description;
    GLRenderTexture* (*target)(const AAManager& manager);
    const char* const* channels;
    double (*value)(int stored);
};

const IntermediateKind kinds[] = {
    {PPAA_SMAA, "edges", "SMAA edge pass output", [](const AAManager& m) { return m.smaaEdgesTarget; },
     smaaEdgeChannels, fraction},
    {PPAA_SMAA, "weights", "SMAA blending weights", [](const AAManager& m) { return m.smaaBlendTarget; },
     smaaWeightChannels, fraction},
    {PPAA_PXAA, "predicate", "PXAA predicate (blending weights)", [](const AAManager& m) { return m.predicateImage; },
     predicateChannels, predicateWeight},
    {PPAA_TPXAA, "predicate", "TPXAA predicate of this frame", [](const AAManager& m) { return m.predicateImage; },
     predicateChannels, predicateWeight},
    // apply() has flipped historyIndex: the entry just written is the other one.
    {PPAA_TPXAA, "history", "TPXAA history written this frame",
     [](const AAManager& m) { return m.predicateHistory[1 - m.historyIndex]; }, predicateChannels, predicateWeight},
};

const char channelLetters[4] = {'R', 'G', 'B', 'A'};
const int panelGap = 8;
const int rampWidth = 160, rampHeight = 14;

// The panel: one channel of the image as the values it stands for, divided
// by the largest of them, on the ramp.
RGBAImage channelPanel(const RGBAImage& image, int channel, const IntermediateKind& kind, double largest)
{
    RGBAImage panel(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double value = kind.value(image.at(x, y)[channel]);
            setPixel(panel, x, y, rampColour(largest > 0.0 ? value / largest : 0.0));
        }
    return panel;
}

RGBAImage rampBar()
{
    RGBAImage bar(rampWidth, rampHeight);
    for (int x = 0; x < rampWidth; ++x)
        for (int y = 0; y < rampHeight; ++y)
            setPixel(bar, x, y, rampColour(double(x + 1) / rampWidth));
    return bar;
}

}  // namespace

Colour rampColour(double value)
{
    if (value <= 0.0)
        return {0, 0, 0};
    // Blue, magenta, orange, pale yellow: every step is visible on black.
    static const double stops[4][3] = {{60, 60, 210}, {200, 50, 160}, {250, 140, 30}, {255, 250, 190}};
    const double position = std::min(value, 1.0) * 3.0;
    const int low = std::min(int(position), 2);
    const double t = position - low;
    auto mix = [&](int c) { return uint8_t(stops[low][c] + (stops[low + 1][c] - stops[low][c]) * t + 0.5); };
    return {mix(0), mix(1), mix(2)};
}

std::vector<CapturedIntermediate> captureIntermediates(const AAManager& manager)
{
    std::vector<CapturedIntermediate> captured;
    for (int kind = 0; kind < int(std::size(kinds)); ++kind)
        if (kinds[kind].mode == manager.mode)
            captured.push_back({kind, RGBAImage::readBack(*kinds[kind].target(manager))});
    return captured;
}

std::vector<IntermediateImage> writeIntermediates(const std::vector<CapturedIntermediate>& captured,
                                                  const std::string& stem, const std::string& label,
                                                  const std::string& directory)
{
    std::vector<IntermediateImage> written;
    for (const CapturedIntermediate& capture : captured) {
        const IntermediateKind& kind = kinds[capture.kind];
        const RGBAImage& image = capture.image;
        IntermediateImage info;
        info.file = directory + "/" + stem + "-" + kind.name + ".png";
        info.configuration = label;
        info.name = kind.name;
        info.description = kind.description;
        info.width = image.width;
        info.height = image.height;

        // The channels that carry a meaning, with their largest values.
        std::vector<int> channels;
        std::vector<double> largest;
        std::vector<std::string> texts = {
            formatString("%s: %s, %dx%d", label.c_str(), kind.description, image.width, image.height),
            "black: 0"};
        for (int channel = 0; channel < 4; ++channel) {
            if (!kind.channels[channel])
                continue;
            double top = 0.0;
            for (size_t i = size_t(channel); i < image.rgba.size(); i += 4)
                top = std::max(top, kind.value(image.rgba[i]));
            channels.push_back(channel);
            largest.push_back(top);
            info.panels.push_back({channelLetters[channel], kind.channels[channel], top, 0, 0});
            texts.push_back(formatString("%c: %s", channelLetters[channel], kind.channels[channel]));
            texts.push_back(top > 0.0 ? formatString("%.3f", top) : "all 0");
        }
        const std::vector<RGBAImage> stamps = renderTextStamps(texts);
        const RGBAImage& titleStamp = stamps[0];
        const RGBAImage& zeroStamp = stamps[1];

        // Panels two abreast under the title, each with its title and ramp above it.
        const int panels = int(channels.size());
        const int columns = std::min(2, panels);
        const int rows = (panels + 1) / 2;
        const int legendHeight = 2 * stampHeight;
        // A column is as wide as its panels, or as their titles and ramps where
        // the image is narrower than those.
        int columnWidth = image.width;
        for (int panel = 0; panel < panels; ++panel)
            columnWidth = std::max({columnWidth, stamps[size_t(2 + 2 * panel)].width,
                                    zeroStamp.width + panelGap + rampWidth + 2 + stamps[size_t(3 + 2 * panel)].width});
        const int sheetWidth = std::max(columns * columnWidth + (columns + 1) * panelGap, titleStamp.width + panelGap);
        const int sheetHeight = stampHeight + rows * (legendHeight + image.height + panelGap) + panelGap;
        RGBAImage sheet = filledImage(sheetWidth, sheetHeight, sheetColour);
        pasteFromTop(sheet, titleStamp, panelGap, panelGap / 2);
        const RGBAImage bar = rampBar();
        for (int panel = 0; panel < panels; ++panel) {
            const int left = panelGap + (panel % 2) * (columnWidth + panelGap);
            const int top = stampHeight + panelGap + (panel / 2) * (legendHeight + image.height + panelGap);
            pasteFromTop(sheet, stamps[size_t(2 + 2 * panel)], left, top);
            // The ramp: "black: 0", the bar up to the largest value, that value.
            pasteFromTop(sheet, zeroStamp, left, top + stampHeight);
            const int barLeft = left + zeroStamp.width + panelGap;
            pasteFromTop(sheet, bar, barLeft, top + stampHeight + (stampHeight - rampHeight) / 2);
            pasteFromTop(sheet, stamps[size_t(3 + 2 * panel)], barLeft + rampWidth + 2, top + stampHeight);
            ChannelPanel& placed = info.panels[size_t(panel)];
            placed.x = left;
            placed.y = sheet.height - (top + legendHeight) - image.height;
            paste(sheet, channelPanel(image, channels[size_t(panel)], kind, largest[size_t(panel)]), placed.x,
                  placed.y);
        }
        std::string reason;
        RUNTIME_ASSERT(sheet.savePNG(info.file, 3, reason), "Could not write " << info.file << ": " << reason);
        written.push_back(info);
    }
    return written;
}

std::vector<IntermediateImage> writeIntermediates(const std::vector<CapturedIntermediate>& captured,
                                                  const std::string& configuration, const std::string& directory)
{
    return writeIntermediates(captured, configuration, configuration, directory);
}
