#include "measure/report/Intermediates.h"

#include <algorithm>

#include "measure/metrics/ImageOperations.h"
#include "measure/report/TextStamps.h"
#include "app/Timer.h"
#include "app/stuff.h"

namespace {

const char channelLetters[4] = {'R', 'G', 'B', 'A'};
const int panelGap = 8;
const int rampWidth = 160, rampHeight = 14;

// The panel: one channel of the image as the values it stands for, divided
// by the largest of them, on the ramp.
RGBAImage channelPanel(const RGBAImage& image, int channel, const ChannelDecoding& decoding, double largest)
{
    RGBAImage panel(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double value = decoding.value(image.at(x, y)[channel]);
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
    return rampThrough(stops, 4, value);
}

std::vector<CapturedIntermediate> captureIntermediates(const AAManager& manager)
{
    std::vector<CapturedIntermediate> captured;
    for (const AAIntermediateImage& image : manager.intermediateImages())
        captured.push_back({image, RGBAImage::readTexture(image.texture)});
    return captured;
}

std::vector<IntermediateImage> writeIntermediates(const std::vector<CapturedIntermediate>& captured,
                                                  const std::string& stem, const std::string& label,
                                                  const std::string& directory)
{
    std::vector<IntermediateImage> written;
    for (const CapturedIntermediate& capture : captured) {
        const AAIntermediateImage& kind = capture.kind;
        const RGBAImage& image = capture.image;
        IntermediateImage info;
        info.file = directory + "/" + stem + "-" + kind.fileName + ".png";
        info.configuration = label;
        info.name = kind.fileName;
        info.description = kind.description;
        info.width = image.width;
        info.height = image.height;

        // The channels that carry a meaning, with their largest values.
        std::vector<int> channels;
        std::vector<double> largest;
        std::vector<std::string> texts = {
            formatString("%s: %s, %dx%d", label.c_str(), kind.description.c_str(), image.width, image.height),
            "black: 0"};
        for (int channel : kind.decoding->shownChannels()) {
            const ChannelDecoding& decoding = kind.decoding->channels[channel];
            double top = 0.0;
            for (size_t i = size_t(channel); i < image.rgba.size(); i += 4)
                top = std::max(top, decoding.value(image.rgba[i]));
            channels.push_back(channel);
            largest.push_back(top);
            info.panels.push_back({channelLetters[channel], decoding.meaning, top, 0, 0});
            texts.push_back(formatString("%c: %s", channelLetters[channel], decoding.meaning));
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
            const int channel = channels[size_t(panel)];
            paste(sheet, channelPanel(image, channel, kind.decoding->channels[channel], largest[size_t(panel)]),
                  placed.x, placed.y);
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
