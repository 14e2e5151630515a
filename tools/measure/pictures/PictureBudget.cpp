/*
 * Prices a picture run from widths and heights alone and refuses it when memory or time goes over
 * budget. The memory estimate is a maximum over the pictures, the time a sum over them.
 * checkPictureBudget compares both with the header's limits, memory first, and words its refusal
 * through bytesText and secondsText. The sizes must be filled in before, as loadPictureInputs
 * does.
 */
#include "measure/pictures/PictureBudget.h"

#include "app/stuff.h"
#include "measure/pictures/PictureMeasurement.h"
#include "measure/run/GpuTimer.h"

// The chain's passes of one picture: each mode's frames, then its untimed and timed ones.
static int passesPerPicture(const Options& options)
{
    int passes = 0;
    for (const Configuration* configuration : options.configurations)
        passes += (configuration->mode == PPAA_TPXAA ? temporalPictureFrames : 1) + untimedFrames + options.timingFrames;
    return passes;
}

RunEstimate estimatePictureRun(const std::vector<PictureInput>& pictures, const Options& options)
{
    RunEstimate estimate;
    estimate.bytes = pictureRunBaseBytes;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Multiplied as doubles: 50000x50000 is 2.5 billion pixels, more than a 32-bit int holds.
        const double pixels = double(pictures[i].width) * double(pictures[i].height);
        // A 1920x1080 picture with a reference: 2073600 pixels at 58 bytes make 120 MB, 280 MB
        // with the base.
        const double bytes = pictureRunBaseBytes + pixels * (pictureBytesPerPixel +
                                                             (pictures[i].hasReference() ? referenceBytesPerPixel : 0));
        if (bytes > estimate.bytes) {
            estimate.bytes = bytes;
            estimate.largest = i;
        }
        // At 100 passes a pixel costs 3.2 + 1.2 microseconds, so 1920x1080 adds about 9.1 s.
        estimate.seconds += pixels * (passesPerPicture(options) * secondsPerPixelPass + secondsPerPixel);
    }
    return estimate;
}

std::string bytesText(double bytes)
{
    return bytes >= 1e9 ? formatString("%.1f GB", bytes / 1e9) : formatString("%.0f MB", bytes / 1e6);
}

std::string secondsText(double seconds)
{
    return seconds >= 120 ? formatString("%.1f min", seconds / 60) : formatString("%.0f s", seconds);
}

bool checkPictureBudget(const std::vector<PictureInput>& pictures, const Options& options, std::string& error)
{
    const RunEstimate estimate = estimatePictureRun(pictures, options);
    if (estimate.bytes > pictureMemoryBudget) {
        // An empty list never gets here: its estimate is the 160 MB base, under the budget, so
        // `largest` is a valid index.
        const PictureInput& input = pictures[estimate.largest];
        error = formatString("picture \"%s\" declares %dx%d pixels: measuring it would take about %s of memory "
                             "(%.0f bytes a pixel), more than the %s a run may take; give a smaller picture",
                             input.path.c_str(), input.width, input.height, bytesText(estimate.bytes).c_str(),
                             pictureBytesPerPixel + (input.hasReference() ? referenceBytesPerPixel : 0),
                             bytesText(pictureMemoryBudget).c_str());
        return false;
    }
    if (estimate.seconds > pictureTimeBudget) {
        error = formatString("measuring these pictures would take about %s at a software rasterizer's speed, more "
                             "than the %s a run may take; give fewer --timing-frames, modes or pictures",
                             secondsText(estimate.seconds).c_str(), secondsText(pictureTimeBudget).c_str());
        return false;
    }
    return true;
}
