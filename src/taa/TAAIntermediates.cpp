// The temporal anti-aliasing's images for the intermediate views and their
// decoding (ppaa/IntermediateImages.h): the motion the resolve used, the
// history as reprojected, and how far clipping moved it, as the last
// resolve left them.
#include "taa/TAAStage.h"

namespace {

double fraction(int stored) { return stored / 255.0; }
// Sixteenths of a pixel.
double pixels(int stored) { return stored / 16.0; }

const IntermediateDecoding motionDecoding = {{{"motion to the right, pixels", pixels, 255.0 / 16.0},
                                              {"motion to the left, pixels", pixels, 255.0 / 16.0},
                                              {"motion upwards, pixels", pixels, 255.0 / 16.0},
                                              {"motion downwards, pixels", pixels, 255.0 / 16.0}}};

const IntermediateDecoding reprojectedDecoding = {{{"red of the reprojected history", fraction, 1.0},
                                                   {"green of the reprojected history", fraction, 1.0},
                                                   {"blue of the reprojected history", fraction, 1.0},
                                                   {nullptr, fraction, 1.0}}};

// Four times the RGB distance, clamped at 1.
double clippingDistance(int stored) { return stored / (4.0 * 255.0); }
const IntermediateDecoding rectificationDecoding = {{{nullptr, fraction, 1.0},
                                                     {nullptr, fraction, 1.0},
                                                     {nullptr, fraction, 1.0},
                                                     {"how far clipping moved the history (RGB distance)",
                                                      clippingDistance, 0.25}}};

}  // namespace

std::vector<AAIntermediateImage> TAAStage::intermediateImages() const
{
    return {
        {"TAA motion vectors", "taa-motion", "TAA motion since the previous frame, in pixels", motionTarget->texture,
         width, height, &motionDecoding},
        {"TAA reprojected history", "taa-reprojected", "TAA history reprojected along the motion, before clipping",
         reprojectedTarget->texture, width, height, &reprojectedDecoding},
        {"TAA rectification", "taa-rectification", "TAA rectification: how far clipping moved the history",
         reprojectedTarget->texture, width, height, &rectificationDecoding},
    };
}
