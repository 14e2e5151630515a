// What a picture run will cost, estimated from the pictures' declared sizes
// before a pixel is decoded, and the budget a run keeps to. The pictures
// are measured one at a time, so the memory is that of the largest: the
// post-process chain at its size (the source and target textures and every
// mode's targets, which a software rasterizer keeps in main memory), its
// pixels, its reference's and a mode's output. The time is every mode's
// passes over every picture at the speed of a software rasterizer
// (llvmpipe), the slowest driver the tool runs on.
#pragma once

#include <string>
#include <vector>

#include "measure/pictures/PictureInputs.h"
#include "measure/run/Options.h"

// Bytes per pixel of the picture being measured, and of its reference.
const double pictureBytesPerPixel = 52.0;
const double referenceBytesPerPixel = 6.0;
// What a picture run holds whatever its pictures: the GL context, the shaders, the sheet.
const double pictureRunBaseBytes = 160e6;

// Seconds per pixel for each pass of the chain, and for the rest (decoding, figures, images written).
const double secondsPerPixelPass = 32e-9;
const double secondsPerPixel = 1.2e-6;

// A run whose estimate exceeds either is refused.
const double pictureMemoryBudget = 2e9;  // 2 GB
const double pictureTimeBudget = 3600.0;             // one hour

struct RunEstimate {
    double bytes = 0.0;    // at the largest picture
    double seconds = 0.0;  // of every picture
    size_t largest = 0;    // the picture that needs the most memory
};

RunEstimate estimatePictureRun(const std::vector<PictureInput>& pictures, const Options& options);

// False with the reason, naming the estimate and the picture, when the run would exceed a budget.
bool checkPictureBudget(const std::vector<PictureInput>& pictures, const Options& options, std::string& error);

// "1.4 GB", "310 MB"; "50 s", "3.2 min".
std::string bytesText(double bytes);
std::string secondsText(double seconds);
