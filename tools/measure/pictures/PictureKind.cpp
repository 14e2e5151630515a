/*
 * Builds the set of callbacks through which the general run path drives a picture run. The
 * callbacks share one PictureRun: `measure` fills it, and `report` and `comparison` read it, so
 * they mean something only after `measure` has returned. checkWithDriver needs a current GL
 * context and ends by entering the run directory, after which relative paths may no longer resolve
 * as given.
 */
#include "measure/pictures/PictureKind.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "app/stuff.h"
#include "measure/pictures/PictureBudget.h"
#include "measure/pictures/PictureMeasurement.h"
#include "measure/pictures/PictureReport.h"
#include "measure/run/RunDirectory.h"

namespace {

// The largest picture the post-process stage takes: its texture, the
// viewport of its passes and PXAA's framebuffer without attachments must
// all hold it.
int largestPictureSize()
{
    // GL_MAX_VIEWPORT_DIMS writes two integers, width then height, so it needs the array.
    GLint texture = 0, viewport[2] = {0, 0}, framebuffer[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_FRAMEBUFFER_WIDTH, &framebuffer[0]);
    glGetIntegerv(GL_MAX_FRAMEBUFFER_HEIGHT, &framebuffer[1]);
    RUNTIME_GL_ASSERT("Querying the driver's largest texture failed");
    // One number serves both sides, so the smallest limit wins: 16384 for textures and 8192 for
    // framebuffer height allow 8192x8192 at most.
    return std::min({texture, viewport[0], viewport[1], framebuffer[0], framebuffer[1]});
}

RunReport pictureReport(const std::vector<PictureInput>& pictures, const PictureRun& measured,
                        const Options& options, const RunInfo& info)
{
    RunReport report;
    report.content = pictureReportContent(pictures, measured, options, info);
    report.csv = pictureCsv(pictures, measured);
    report.sheet.title = pictureSheetTitle;
    report.sheet.columns = measured.sheetColumns;
    for (const PictureModeResult& mode : measured.modes)
        report.sheet.rows.push_back(mode.sheetRow);
    return report;
}

}  // namespace

RunKind pictureKind(const Options& options, const std::vector<PictureInput>& pictures)
{
    // Owned jointly by the callbacks that capture it, so it outlives this function. `options` and
    // `pictures` are captured by reference instead and must outlive the returned RunKind.
    const std::shared_ptr<PictureRun> measured = std::make_shared<PictureRun>();
    RunKind kind;
    kind.pictureRun = true;
    kind.checkBeforeWindow = [](std::string&) { return true; };
    // A picture too large for this driver is a bad input; the sheet's texts need the run directory's font.
    kind.checkWithDriver = [&options, &pictures](std::string& error) {
        // Both checks come before the directory is entered, so a refusal returns without entering
        // it.
        if (!checkPictureSizes(pictures, largestPictureSize(), error) ||
            !checkRunDirectory(options.runDirectory, error))
            return false;
        enterRunDirectory(options);
        return true;
    };
    kind.sheetSize = [&options, &pictures](int& width, int& height) {
        pictureSheetSize(pictures, options, width, height);
    };
    kind.measure = [measured, &options, &pictures](const OutputPaths& staged) {
        const RunEstimate estimate = estimatePictureRun(pictures, options);
        std::cerr << "jaglens-measure: estimated " << bytesText(estimate.bytes) << " of memory and "
                  << secondsText(estimate.seconds) << " at a software rasterizer's speed\n";
        *measured = measurePictures(pictures, options, staged.intermediates, staged.crops);
    };
    kind.report = [measured, &options, &pictures](const OutputPaths&, const RunInfo& info) {
        return pictureReport(pictures, *measured, options, info);
    };
    kind.comparison = [measured, &pictures] { return pictureComparison(pictures, *measured); };
    for (const PictureInput& input : pictures)
        kind.cellNames.push_back(input.name);
    return kind;
}
