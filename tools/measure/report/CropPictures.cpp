/*
 * Makes the images for the page's tiles (signed differences, motion strips, magnified crops
 * written to disk) and the CSS gradients for their colour keys. differenceColour and
 * differenceGradient read the same stop tables, so a changed stop reaches both the images and the
 * key.
 */
#include "measure/report/CropPictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "measure/report/HtmlText.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "measure/metrics/Flip.h"

namespace fs = std::filesystem;

namespace {

// Stops of the two halves of the difference ramp, from 0 outwards.
const double positiveStops[3][3] = {{0, 0, 0}, {200, 90, 20}, {255, 225, 130}};
// Both tables start at black, so the two halves meet at zero without a jump.
const double negativeStops[3][3] = {{0, 0, 0}, {30, 90, 210}, {150, 215, 255}};

}  // namespace

// The division rounds down: a crop of 96 allows 400 / 96 = 4, so a zoom of 6 becomes 4. A crop
// above 400 would give 0 and is held at 1, so its tile exceeds the limit. cropSize must not be 0.
int pageZoom(int cropSize, int zoom) { return std::max(1, std::min(zoom, pageTileLimit / cropSize)); }

Colour differenceColour(double levels)
{
    // The sign only picks the table: 32 and -32 levels both give t = 0.5.
    const double t = std::fabs(levels) / differenceScale;
    return rampThrough(levels >= 0.0 ? positiveStops : negativeStops, 3, t);
}

std::string differenceGradient()
{
    std::string gradient = "linear-gradient(to right";
    // Runs from the darkest difference inwards, with stops at 0, 25 and 50 percent.
    for (int stop = 2; stop >= 0; --stop)
        gradient += formatString(", rgb(%g,%g,%g) %g%%", negativeStops[stop][0], negativeStops[stop][1],
                                 negativeStops[stop][2], 50.0 - 25.0 * stop);
    // Starts at stop 1, since the black at 50 percent is already written.
    for (int stop = 1; stop <= 2; ++stop)
        gradient += formatString(", rgb(%g,%g,%g) %g%%", positiveStops[stop][0], positiveStops[stop][1],
                                 positiveStops[stop][2], 50.0 + 25.0 * stop);
    return gradient + ")";
}

std::string flipGradient()
{
    std::string gradient = "linear-gradient(to right";
    // Nine samples of the map; the browser blends linearly between them.
    for (int stop = 0; stop <= 8; ++stop) {
        const MagmaColour colour = magma(float(stop) / 8.0f);
        gradient += formatString(", rgb(%d,%d,%d) %d%%", colour.r, colour.g, colour.b, stop * 100 / 8);
    }
    return gradient + ")";
}

RGBAImage differenceImage(const RGBAImage& picture, const RGBAImage& reference, int x, int y, int size)
{
    RGBAImage difference(size, size);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const uint8_t* p = picture.at(x + column, y + row);
            const uint8_t* r = reference.at(x + column, y + row);
            // The channels are summed with their signs, so changes in opposite directions cancel:
            // +30 in red and -30 in blue give 0, which is black.
            const double levels = (int(p[0]) + int(p[1]) + int(p[2]) - int(r[0]) - int(r[1]) - int(r[2])) / 3.0;
            setPixel(difference, column, row, differenceColour(levels));
        }
    return difference;
}

RGBAImage motionStrip(const std::vector<RGBAImage>& frames)
{
    RUNTIME_ASSERT(!frames.empty(), "A motion strip of no frames");
    // The first frame sets the size of every slot, so all frames must share it.
    const int width = frames[0].width, height = frames[0].height;
    RGBAImage strip(width, height * int(frames.size()));
    for (size_t frame = 0; frame < frames.size(); ++frame)
        pasteFromTop(strip, frames[frame], 0, int(frame) * height);
    return strip;
}

std::string writeCropPicture(const std::string& crops, const std::string& directory, const std::string& stem,
                             const RGBAImage& picture, int zoom)
{
    const fs::path folder = fs::path(crops) / directory;
    std::error_code error;
    // A directory that already exists is no error here, so several pictures can go into one
    // folder.
    fs::create_directories(folder, error);
    RUNTIME_ASSERT(!error, "Could not create " << visibleText(folder.string()) << ": " << error.message());
    // Joined with a forward slash on every platform, so that the returned path also works as a
    // relative address in a page.
    const std::string relative = directory + "/" + stem + ".png";
    const std::string path = (fs::path(crops) / relative).string();
    std::string reason;
    RUNTIME_ASSERT(cutOut(picture, 0, 0, picture.width, picture.height, zoom).savePNG(path, 3, reason),
                   "Could not write " << visibleText(path) << ": " << reason);
    return relative;
}
