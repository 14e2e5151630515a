// The page's contact sheet, one column (a scene cell or a picture) at a
// time: the reference's crop once, and for every configuration its crop,
// a difference image against the reference's crop and, for a sequence, the
// crops of its frames as a motion strip that the page steps through. Each is
// a PNG of its own under the crops directory, magnified without filtering.
#pragma once

#include <string>
#include <vector>

#include "measure/metrics/ImageOperations.h"
#include "measure/run/Options.h"
#include "gl/RGBAImage.h"

// Tiles on the page stay at most this wide, so that three fit beside each
// other on a 1280-pixel page: the page magnifies less than the sheet when
// --crop and --zoom ask for more.
const int pageTileLimit = 400;
int pageZoom(int cropSize, int zoom);

// A motion strip holds at most this many frames of the sequence, the first ones.
const int motionFrameLimit = 32;

// Differences of this many levels (signed mean of R, G and B) and more get
// the ramp's ends.
const int differenceScale = 64;
// Black for no difference, orange towards +differenceScale (brighter than
// the reference), blue towards -differenceScale (darker).
Colour differenceColour(double levels);
// The CSS gradient of that ramp from -differenceScale to +differenceScale, for the page's key.
std::string differenceGradient();

// The picture's crop minus the reference's, both size x size at (x, y).
RGBAImage differenceImage(const RGBAImage& picture, const RGBAImage& reference, int x, int y, int size);

// The frames one above the other, the first on top.
RGBAImage motionStrip(const std::vector<RGBAImage>& frames);

// One configuration's pictures of a column, relative to the crops
// directory; difference and motion empty where there are none.
struct CropTile {
    std::string name;  // the configuration's names, "p1-none, none"
    std::string crop, difference, motion;
    std::string figure;  // under the crop: "edge MAE 4.12 in the crop"
};

struct CropColumn {
    std::string name;            // the scene cell or picture
    std::string comparisonName;  // "reference", or "input" for a picture without one
    std::string comparison, comparisonMotion;
    int tileWidth = 0, tileHeight = 0;  // on the page
    int motionFrames = 0;               // frames in each strip; 0 for a still picture
    std::vector<CropTile> tiles;
};

// Writes the picture (magnified by zoom) as <crops>/<directory>/<stem>.png
// and returns that path relative to the crops directory; a file that can't
// be written fails a runtime check.
std::string writeCropPicture(const std::string& crops, const std::string& directory, const std::string& stem,
                             const RGBAImage& picture, int zoom);
