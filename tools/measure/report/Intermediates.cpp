/*
 * Lays the channels of an image out as panels on one sheet and writes it as a PNG. Images arrive
 * either captured beforehand or read back one at a time; both ways end in writeIntermediate. It
 * finds each channel's largest value, renders all the texts, works out the layout and lists the
 * sheet's parts as blocks. composeRow then paints these blocks row by row while the PNG is being
 * written. Sheet positions count from the top, whereas image rows and the reported panel corners
 * count from the bottom.
 */
#include "measure/report/Intermediates.h"

#include <algorithm>

#include "measure/report/HtmlText.h"
#include "measure/metrics/ImageOperations.h"
#include "measure/report/PngRows.h"
#include "measure/report/TextStamps.h"
#include "app/Timer.h"
#include "app/stuff.h"

namespace {

const char channelLetters[4] = {'R', 'G', 'B', 'A'};
const int panelGap = 8;
const int rampWidth = 160, rampHeight = 14;

// The colour of every stored byte of a channel: the value it stands for,
// divided by the largest of them, on the ramp.
std::vector<Colour> panelColours(const ChannelDecoding& decoding, double largest)
{
    std::vector<Colour> colours(256);
    // Decoding all 256 bytes once leaves a table lookup per pixel. A channel that is zero
    // throughout has nothing to divide by and stays black.
    for (int byte = 0; byte < 256; ++byte)
        colours[size_t(byte)] = rampColour(largest > 0.0 ? decoding.value(byte) / largest : 0.0);
    return colours;
}

// Something on the sheet, `top` rows below its top edge: a stamp, or a
// channel of the image through its colours.
struct SheetBlock {
    int left = 0, top = 0;
    const RGBAImage* picture = nullptr;
    int channel = -1;                           // a panel: the channel shown
    const std::vector<Colour>* colours = nullptr;  // a panel: the colour of each byte
};

// Row `row` (from the top) of the sheet: the background, then the blocks in order, each over the ones before.
void composeRow(int row, int sheetWidth, const std::vector<SheetBlock>& blocks, uint8_t* rgb)
{
    // Three bytes are copied starting at r, which relies on the colour's r, g and b lying next to
    // each other.
    for (int x = 0; x < sheetWidth; ++x)
        std::copy_n(&sheetColour.r, 3, rgb + 3 * x);
    for (const SheetBlock& block : blocks) {
        const RGBAImage& picture = *block.picture;
        if (row < block.top || row >= block.top + picture.height)
            continue;
        // The image's rows run from the bottom up, the sheet's from the top down: for a picture 10
        // high placed at top 50, sheet row 50 takes source row 9 and sheet row 59 takes row 0.
        const int sourceRow = picture.height - 1 - (row - block.top);
        // Clips the block to the sheet on both sides, so that no write leaves the row buffer.
        const int first = std::max(0, -block.left), last = std::min(picture.width, sheetWidth - block.left);
        for (int x = first; x < last; ++x) {
            const uint8_t* source = picture.at(x, sourceRow);
            uint8_t* out = rgb + 3 * (block.left + x);
            if (block.channel < 0) {
                std::copy_n(source, 3, out);
            } else {
                const Colour colour = (*block.colours)[source[block.channel]];
                out[0] = colour.r;
                out[1] = colour.g;
                out[2] = colour.b;
            }
        }
    }
}

RGBAImage rampBar()
{
    RGBAImage bar(rampWidth, rampHeight);
    // Counting from x + 1 starts the bar at 1/160 rather than at 0, so it holds no black, and ends
    // it at exactly 1.
    for (int x = 0; x < rampWidth; ++x)
        for (int y = 0; y < rampHeight; ++y)
            setPixel(bar, x, y, rampColour(double(x + 1) / rampWidth));
    return bar;
}

}  // namespace

Colour rampColour(double value)
{
    // Zero is answered before the ramp, whose first stop is already a visible blue.
    if (value <= 0.0)
        return {0, 0, 0};
    // Blue, magenta, orange, pale yellow: every step is visible on black.
    static const double stops[4][3] = {{60, 60, 210}, {200, 50, 160}, {250, 140, 30}, {255, 250, 190}};
    return rampThrough(stops, 4, value);
}

std::vector<CapturedIntermediate> captureIntermediates(const AAManager& manager)
{
    // All images are held in memory at once, so that encoding and writing can wait until later.
    std::vector<CapturedIntermediate> captured;
    for (const AAIntermediateImage& image : manager.intermediateImages())
        captured.push_back({image, RGBAImage::readTexture(image.texture)});
    return captured;
}

IntermediateImage writeIntermediate(const CapturedIntermediate& capture, const std::string& stem,
                                    const std::string& label, const std::string& directory)
{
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
    // channels, largest and info.panels run in parallel, one entry per shown channel. texts holds
    // the title at 0, the zero label at 1, then for panel p its meaning at 2 + 2p and its largest
    // value at 3 + 2p; the stamps are looked up by the same indices.
    std::vector<double> largest;
    std::vector<std::string> texts = {
        formatString("%s: %s, %dx%d", label.c_str(), kind.description.c_str(), image.width, image.height),
        "black: 0"};
    for (int channel : kind.decoding->shownChannels()) {
        const ChannelDecoding& decoding = kind.decoding->channels[channel];
        double top = 0.0;
        // The bytes are interleaved RGBA, so a channel is every fourth byte from its own offset.
        // The maximum is taken over decoded values, as these are what the ramp is scaled by, not
        // over the bytes.
        for (size_t i = size_t(channel); i < image.rgba.size(); i += 4)
            top = std::max(top, decoding.value(image.rgba[i]));
        channels.push_back(channel);
        largest.push_back(top);
        // The corner is a placeholder until the layout below is known.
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
    // Rounded up: three panels make two rows, the last half empty. Without any panel both counts
    // are 0 and the sheet carries only the title.
    const int rows = (panels + 1) / 2;
    const int legendHeight = 2 * stampHeight;
    // A column is as wide as its panels, or as their titles and ramps where
    // the image is narrower than those.
    int columnWidth = image.width;
    for (int panel = 0; panel < panels; ++panel)
        columnWidth = std::max({columnWidth, stamps[size_t(2 + 2 * panel)].width,
                                zeroStamp.width + panelGap + rampWidth + 2 + stamps[size_t(3 + 2 * panel)].width});
    // Two columns 640 wide give 2 * 640 + 3 * 8 = 1304 pixels, unless the title needs more.
    const int sheetWidth = std::max(columns * columnWidth + (columns + 1) * panelGap, titleStamp.width + panelGap);
    const int sheetHeight = stampHeight + rows * (legendHeight + image.height + panelGap) + panelGap;
    const RGBAImage bar = rampBar();
    std::vector<std::vector<Colour>> colours;
    // The tables must be complete before the blocks are listed: the blocks keep pointers to them,
    // and a later push_back could move them.
    for (int panel = 0; panel < panels; ++panel) {
        const int channel = channels[size_t(panel)];
        colours.push_back(panelColours(kind.decoding->channels[channel], largest[size_t(panel)]));
    }
    std::vector<SheetBlock> blocks = {{panelGap, panelGap / 2, &titleStamp}};
    for (int panel = 0; panel < panels; ++panel) {
        // Panels fill row by row: panel 2 goes to the left of the second row, panel 3 to its
        // right.
        const int left = panelGap + (panel % 2) * (columnWidth + panelGap);
        const int top = stampHeight + panelGap + (panel / 2) * (legendHeight + image.height + panelGap);
        // The panel's title, then the ramp: "black: 0", the bar up to the largest value, that value.
        const int barLeft = left + zeroStamp.width + panelGap;
        blocks.push_back({left, top, &stamps[size_t(2 + 2 * panel)]});
        blocks.push_back({left, top + stampHeight, &zeroStamp});
        // The bar is lower than a line of text and is centred on it.
        blocks.push_back({barLeft, top + stampHeight + (stampHeight - rampHeight) / 2, &bar});
        blocks.push_back({barLeft + rampWidth + 2, top + stampHeight, &stamps[size_t(3 + 2 * panel)]});
        blocks.push_back({left, top + legendHeight, &image, channels[size_t(panel)], &colours[size_t(panel)]});
        ChannelPanel& placed = info.panels[size_t(panel)];
        placed.x = left;
        // Converts the panel's bottom edge to a distance from the sheet's bottom: on a sheet 600
        // high, an image of 480 rows starting at row 100 has y = 20.
        placed.y = sheetHeight - (top + legendHeight) - image.height;
    }
    std::string reason;
    // Rows are composed on demand, so the whole sheet never exists in memory. The callback refers
    // to local variables, which is fine as it is used only during this call.
    RUNTIME_ASSERT(writePngRows(
                       info.file, sheetWidth, sheetHeight,
                       [&](int row, uint8_t* rgb) { composeRow(row, sheetWidth, blocks, rgb); }, reason),
                   "Could not write " << visibleText(info.file) << ": " << reason);
    return info;
}

std::vector<IntermediateImage> writeIntermediates(const std::vector<CapturedIntermediate>& captured,
                                                  const std::string& stem, const std::string& label,
                                                  const std::string& directory)
{
    std::vector<IntermediateImage> written;
    for (const CapturedIntermediate& capture : captured)
        written.push_back(writeIntermediate(capture, stem, label, directory));
    return written;
}

std::vector<IntermediateImage> writeIntermediatesOf(const AAManager& manager, const std::string& stem,
                                                    const std::string& label, const std::string& directory)
{
    std::vector<IntermediateImage> written;
    // The capture is a temporary that ends with this statement, freeing its pixels before the next
    // image is read.
    for (const AAIntermediateImage& image : manager.intermediateImages())
        written.push_back(writeIntermediate({image, RGBAImage::readTexture(image.texture)}, stem, label, directory));
    return written;
}

std::vector<IntermediateImage> writeIntermediates(const std::vector<CapturedIntermediate>& captured,
                                                  const std::string& configuration, const std::string& directory)
{
    // Four arguments select the overload above, so this does not call itself.
    return writeIntermediates(captured, configuration, configuration, directory);
}
