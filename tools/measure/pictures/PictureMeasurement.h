// A picture run: every picture through the viewer's own post-process stage
// at its own size (an AAManager built for it, AAManager::apply on a texture
// holding the picture) in every post-process mode, timed, compared with its
// reference when it has one and with itself (how much the mode changed it)
// in any case. Every picture's modes are timed together, in rounds
// (InterleavedTiming.h).
#pragma once

#include <string>
#include <vector>

#include "measure/report/ContactSheet.h"
#include "measure/report/CropPictures.h"
#include "measure/report/Intermediates.h"
#include "measure/metrics/Metrics.h"
#include "measure/metrics/Spread.h"
#include "measure/run/Options.h"
#include "measure/pictures/PictureInputs.h"
#include "measure/report/Report.h"

// TPXAA runs this many frames of the same picture; the last one is measured.
const int temporalPictureFrames = 8;

// One mode on one picture.
struct PictureFigures {
    // Against the reference, on the whole picture and its edge pixels, with
    // the reference's edge pixel count; without a reference only `pixels`.
    CellFigures error;
    ChangeFigures change;  // against the input picture
    // GL time of AAManager::apply at the picture's size: the median of the
    // rounds with the quartiles of every timed frame.
    Spread post;
    std::vector<double> postRounds;  // the cost of each round, for the paired comparisons
    std::vector<double> postFrames;  // every timed frame, in the order timed; none pooled
};

// One mode on every picture.
struct PictureModeResult {
    std::string name;  // as given to --configs: none, fxaa, smaa, pxaa, tpxaa
    PPAAMode mode = PPAA_NONE;
    std::vector<PictureFigures> pictures;  // in the order of the pictures
    // Pooled: errors over the pictures with a reference, changes over all,
    // cost summed (every picture processed once; the quartiles summed too,
    // which spreads at least as wide as the sum's own; round by round, the
    // pictures' rounds of the same number).
    PictureFigures all;
    double loadAverage = 0.0;  // the median as the rounds ended
    SheetRow sheetRow;  // its crop of every picture for the contact sheet, with the figure under it
    std::vector<IntermediateImage> intermediates;  // written while measuring
};

struct PictureRun {
    std::vector<SheetColumn> sheetColumns;  // per picture: the crop of its reference, or of the input
    std::vector<CropColumn> cropColumns;    // the same for the page, with every mode's tiles
    std::vector<PictureModeResult> modes;   // in the order of --configs
    TimingRounds rounds;                    // the same count for every picture
    // Per picture, while its pixels are there: why its reference does not
    // line up with it, or empty.
    std::vector<std::string> alignmentWarnings;
};

// Measures every configured mode on every picture, one picture at a time:
// each is decoded when its turn comes and let go after it. The chains'
// intermediate images are written into `intermediatesDirectory` one at a
// time as they are read back, as <picture>-<mode>-<image>.png, and the
// page's crops into `cropsDirectory`, so that a run holds the post-process
// chain at one picture's size, that picture and one mode's output.
PictureRun measurePictures(const std::vector<PictureInput>& pictures, const Options& options,
                           const std::string& intermediatesDirectory, const std::string& cropsDirectory);

const char* const pictureSheetTitle = "Reference or input crops on top, each mode's under them with its figure";

// The size of the contact sheet of these pictures, before measuring.
void pictureSheetSize(const std::vector<PictureInput>& pictures, const Options& options, int& width, int& height);

// The directory of the picture's crops under the crops directory, by its
// place among the pictures: its name may be anything a file name can be.
std::string pictureCropDirectory(size_t index);
