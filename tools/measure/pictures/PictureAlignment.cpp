/*
 * Searches the small whole-pixel shifts for one that clearly improves the match, measures the
 * unshifted difference on flat pixels, and turns the result into a warning text. The shift search
 * samples rows inside a border, while the flat difference reads the full picture. Both index the
 * reference with the picture's coordinates, so it must be at least as large.
 */
#include "measure/pictures/PictureAlignment.h"

#include <algorithm>
#include <cstdlib>

#include "app/stuff.h"

namespace {

// At most about this many pixels are compared per shift, in evenly spaced rows.
const long long comparedPixels = 250000;

// Mean |picture(x, y) - reference(x + dx, y + dy)| over the picture less a
// border of largestShiftTried pixels.
double shiftedDifference(const RGBAImage& picture, const RGBAImage& reference, int dx, int dy)
{
    // The border keeps x + dx and y + dy inside the picture for every shift tried, and makes all
    // shifts compare the same pixels, so their means are comparable.
    const int border = largestShiftTried;
    const int width = picture.width - 2 * border, height = picture.height - 2 * border;
    // For 1920x1080 the inner area is 1914 x 1074 = 2055636 pixels, so every 8th row is read. The
    // product is taken in long long so that it cannot overflow an int.
    const int rowStep = int(std::max(1LL, (long long)width * height / comparedPixels));
    long long sum = 0, values = 0;
    for (int y = border; y < border + height; y += rowStep)
        for (int x = border; x < border + width; ++x) {
            const uint8_t* p = picture.at(x, y);
            const uint8_t* r = reference.at(x + dx, y + dy);
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(p[c]) - int(r[c]));
            values += 3;
        }
    return values ? double(sum) / double(values) : 0.0;
}

std::string pixels(int count) { return formatString("%d pixel%s", count, count == 1 ? "" : "s"); }

}  // namespace

Alignment alignmentOf(const RGBAImage& picture, const RGBAImage& reference, const std::vector<uint8_t>& edges)
{
    Alignment alignment;
    // A shift must win clearly, and by what the picture's own structure
    // explains: on flat or repetitive content several shifts tie, and moving
    // an unrelated picture over the reference changes its difference a
    // little anyway. With the right shift only the aliasing is left.
    if (picture.width > 4 * largestShiftTried && picture.height > 4 * largestShiftTried) {
        const double unshifted = shiftedDifference(picture, reference, 0, 0);
        double bestGain = 0.0;
        for (int dy = -largestShiftTried; dy <= largestShiftTried; ++dy)
            for (int dx = -largestShiftTried; dx <= largestShiftTried; ++dx) {
                const double gain = unshifted - shiftedDifference(picture, reference, dx, dy);
                // The picture against itself under the same shift: how much a shift alone changes
                // this content. It is near zero on flat areas, where a shift cannot be told.
                const double structure = shiftedDifference(picture, picture, dx, dy);
                // With an unshifted difference of 10, a gain must exceed 1.05; if the structure is
                // 8, it must also reach 2. The zero shift has no gain and so is never picked, and
                // on a tie the first shift found stays.
                if (gain > bestGain && gain > 0.1 * unshifted + 0.05 && structure >= 0.5 &&
                    gain >= 0.25 * structure) {
                    bestGain = gain;
                    alignment.shiftX = dx;
                    alignment.shiftY = dy;
                }
            }
    }
    // Runs for pictures too small for the search as well, and without applying any shift that was
    // found.
    long long sum = 0, values = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (edges[size_t(y) * size_t(picture.width) + size_t(x)])
                continue;
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(picture.at(x, y)[c]) - int(reference.at(x, y)[c]));
            values += 3;
        }
    alignment.flatDifference = values ? double(sum) / double(values) : 0.0;
    return alignment;
}

std::string alignmentWarning(const std::string& name, const Alignment& alignment)
{
    const std::string intro = "Warning: the reference of " + name + " does not line up with it: ";
    const std::string consequence = ", so the picture's error figures measure that, not the anti-aliasing";
    // A shift is reported ahead of the flat difference, because it can cause one by itself and is
    // the more specific explanation.
    if (alignment.shiftX != 0 || alignment.shiftY != 0) {
        std::string where;
        if (alignment.shiftX != 0)
            where = pixels(std::abs(alignment.shiftX)) + (alignment.shiftX > 0 ? " right" : " left");
        // Both axes join into one phrase, such as "1 pixel right and 2 pixels up"; the sign goes
        // into the direction word, so the counts are absolute.
        if (alignment.shiftY != 0)
            where += (where.empty() ? "" : " and ") + pixels(std::abs(alignment.shiftY)) +
                     (alignment.shiftY > 0 ? " up" : " down");
        return intro + "the two match best with the reference's content " + where + " of the picture's" +
               consequence + ".";
    }
    if (alignment.flatDifference > flatDifferenceExplained)
        return intro +
               formatString("where the reference is flat, the picture as given (None) differs from it by %.2f "
                            "levels on average, more than aliasing explains (it changes edges)",
                            alignment.flatDifference) +
               consequence + ". Is it the same frame, exposure and colour space?";
    return "";
}
