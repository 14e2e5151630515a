// jaglens-measure: renders the viewer's six scenes in every configuration with
// the viewer's own GLManager and AAManager, in a hidden window, and measures
// the GL-side cost per frame, the error against a heavily supersampled
// reference and the flicker over a short sequence. With --image it measures
// the given pictures instead, each through an AAManager of its own size in
// every post-process mode, against its reference if given. Prints a Markdown
// table on standard output and writes a report directory, whole or not at
// all: the table, the figures as CSV, a contact sheet, the crops and the
// chains' intermediate images, and an HTML page that says which
// configuration is best for its cost, how sure that is, and with --baseline
// what changed since an earlier run. Progress goes to standard error. Bad
// arguments and bad pictures exit with 2, a failed runtime check with 1
// after its report (error.log in the run directory and standard error).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <unistd.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "Baseline.h"
#include "ContactSheet.h"
#include "Measurement.h"
#include "Options.h"
#include "OutputPaths.h"
#include "PictureInputs.h"
#include "PictureMeasurement.h"
#include "PictureReport.h"
#include "Report.h"
#include "ReportPage.h"
#include "ReportStage.h"
#include "RunDirectory.h"
#include "SceneReport.h"
#include "app/Diagnostics.h"
#include "app/OutputFile.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "compare/GLManager.h"
#include "gl/DriverCapabilities.h"

// The hidden window with its GL context; false when there is no display to open it on.
static bool openHiddenWindow()
{
    if (!glfwInit())
        return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(800, 600, "Jaglens measure", NULL, NULL);
    if (!window) {
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(window);
    RUNTIME_ASSERT(glewInit() == GLEW_OK, "Failed initializing GLEW");
    // GLEW may leave an error behind on some drivers; it is not the measurement's.
    while (glGetError() != GL_NO_ERROR) {
    }
    checkDriverCapabilities(TimerQueries::used);
    return true;
}

static int noDisplay()
{
    std::cerr << "jaglens-measure needs an X display whose server offers OpenGL (GLX). Without one, run it on a "
                 "virtual X server: xvfb-run -a jaglens-measure ...\n";
    return 1;
}

// A refusal before anything is measured or written, as a bad argument is.
static int refuse(const std::string& error)
{
    std::cerr << "jaglens-measure: " << error << "\n";
    glfwTerminate();
    return 2;
}

static std::string localDate()
{
    char date[32];
    const time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    strftime(date, sizeof(date), "%Y-%m-%d %H:%M", &local);
    return date;
}

static void writeText(const std::string& path, const std::string& text)
{
    std::string reason;
    RUNTIME_ASSERT(writeOutputFile(path, text, reason), "Could not write " << path << ": " << reason);
}

static RunInfo describeRun()
{
    RunInfo run;
    run.version = JAGLENS_VERSION;
    run.renderer = driverString(GL_RENDERER);
    run.glVersion = driverString(GL_VERSION);
    run.date = localDate();
    return run;
}

// The table on standard output once every output is in place, and the last word on standard error.
static int finishRun(const std::string& markdown, const OutputPaths& paths, const RunInfo& run)
{
    std::cout << markdown << std::flush;
    RUNTIME_ASSERT(std::cout.good(), "Could not write the table to standard output: " << std::strerror(errno));
    std::cerr << formatString("jaglens-measure: measured in %.1f s, wrote ", run.seconds) << paths.page << "\n";
    glfwTerminate();
    return EXIT_SUCCESS;
}

static std::string writeSceneReport(const ReportStage& stage, const ReferenceSequence& reference,
                                    const std::vector<ConfigurationResult>& results, const Options& options,
                                    RunInfo& run, const Baseline* baseline, const std::vector<CropColumn>& crops)
{
    const OutputPaths& paths = stage.staged;
    ReportContent content = sceneReportContent(results, options, run, baseline, crops);
    run = content.run;
    for (const ConfigurationResult& result : results) {
        const std::vector<IntermediateImage> images =
            writeIntermediates(result.intermediates, result.names.front(), paths.intermediates);
        content.intermediates.insert(content.intermediates.end(), images.begin(), images.end());
    }

    const std::string markdown = markdownText(content);
    writeText(paths.table, markdown);
    writeText(paths.csv, sceneCsv(results, options));
    writeContactSheet(paths.sheet, reference, results, options);
    writeText(paths.page, reportPage(content, stage.destinations));
    return markdown;
}

static int run(const Options& options, const OutputPaths& paths, const Baseline* baseline)
{
    const Timer stopwatch;
    // Everything that could end the run is checked before minutes go into measuring.
    std::string error;
    if (!checkRunDirectory(options.runDirectory, error))
        return refuse(error);
    RUNTIME_ASSERT(chdir(options.runDirectory.c_str()) == 0, "Cannot enter the run directory " << options.runDirectory);
    if (!openHiddenWindow())
        return noDisplay();
    // The run directory's files are read, in the viewer's order, before any output is made.
    glManager = new GLManager();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    RUNTIME_ASSERT(maxSize >= glManager->windowWidth * referenceScale,
                   "The reference needs " << glManager->windowWidth * referenceScale
                                          << " pixel wide textures; the driver allows " << maxSize);
    int sheetWidth = 0, sheetHeight = 0;
    sceneSheetSize(options, sheetWidth, sheetHeight);
    if (!checkSheetSize(sheetWidth, sheetHeight, error))
        return refuse(error);
    ReportStage stage(paths);
    RunInfo run = describeRun();

    std::vector<CropColumn> crops;
    const ReferenceSequence reference = renderReference(*glManager, options, stage.staged.crops, crops);
    std::vector<ConfigurationResult> results;
    for (size_t i = 0; i < options.configurations.size(); ++i) {
        const Configuration& configuration = *options.configurations[i];
        const std::string progress = formatString("[%zu/%zu]", i + 1, options.configurations.size());
        applyConfiguration(configuration, *glManager);
        if (ConfigurationResult* same = findSameSettings(results, *glManager, configuration)) {
            std::cerr << "jaglens-measure: " << progress << " " << configuration.name << ": the settings of "
                      << same->names.front() << ", measured once\n";
            same->names.push_back(configuration.name);
            continue;
        }
        results.push_back(
            measureConfiguration(*glManager, configuration, reference, options, stage.staged.crops, progress));
    }
    run.seconds = stopwatch.elapsedMicroseconds() / 1e6;

    const std::string markdown = writeSceneReport(stage, reference, results, options, run, baseline, crops);
    stage.commit(runValues(run, false, options.timingFrames, options.time, options.frames));
    delete glManager;
    glManager = NULL;
    return finishRun(markdown, paths, run);
}

// The largest picture the post-process stage takes: its texture, the
// viewport of its passes and PXAA's framebuffer without attachments must
// all hold it.
static int largestPictureSize()
{
    GLint texture = 0, viewport[2] = {0, 0}, framebuffer[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_FRAMEBUFFER_WIDTH, &framebuffer[0]);
    glGetIntegerv(GL_MAX_FRAMEBUFFER_HEIGHT, &framebuffer[1]);
    RUNTIME_GL_ASSERT("Querying the driver's largest texture failed");
    return std::min({texture, viewport[0], viewport[1], framebuffer[0], framebuffer[1]});
}

static std::string writePictureReport(const ReportStage& stage, const std::vector<PictureInput>& pictures,
                                      const PictureRun& measured, const Options& options, RunInfo& run,
                                      const Baseline* baseline)
{
    const OutputPaths& paths = stage.staged;
    const ReportContent content = pictureReportContent(pictures, measured, options, run, baseline);
    run = content.run;
    const std::string markdown = markdownText(content);
    writeText(paths.table, markdown);
    writeText(paths.csv, pictureCsv(pictures, measured));
    std::vector<SheetRow> sheetRows;
    for (const PictureModeResult& mode : measured.modes)
        sheetRows.push_back(mode.sheetRow);
    writeSheet(paths.sheet, pictureSheetTitle, measured.sheetColumns, sheetRows);
    writeText(paths.page, reportPage(content, stage.destinations));
    return markdown;
}

static int runPictures(const Options& options, const OutputPaths& paths, const std::vector<PictureInput>& pictures,
                       const Baseline* baseline)
{
    const Timer stopwatch;
    if (!openHiddenWindow())
        return noDisplay();
    // A picture too large for this driver, or for the contact sheet, is a
    // bad input: refused before any output is made. The sheet's texts need
    // the font of the run directory.
    std::string error;
    if (!checkPictureSizes(pictures, largestPictureSize(), error) || !checkRunDirectory(options.runDirectory, error))
        return refuse(error);
    RUNTIME_ASSERT(chdir(options.runDirectory.c_str()) == 0, "Cannot enter the run directory " << options.runDirectory);
    int sheetWidth = 0, sheetHeight = 0;
    pictureSheetSize(pictures, options, sheetWidth, sheetHeight);
    if (!checkSheetSize(sheetWidth, sheetHeight, error))
        return refuse(error);
    ReportStage stage(paths);
    RunInfo run = describeRun();

    const PictureRun measured = measurePictures(pictures, options, stage.staged.intermediates, stage.staged.crops);
    run.seconds = stopwatch.elapsedMicroseconds() / 1e6;

    const std::string markdown = writePictureReport(stage, pictures, measured, options, run, baseline);
    stage.commit(runValues(run, true, options.timingFrames, options.time, options.frames));
    return finishRun(markdown, paths, run);
}

int main(int argc, char** argv)
{
    Options options;
    OutputPaths paths;
    std::string error;
    if (!parseOptions(argc, argv, options, error) ||
        (!options.help && !options.version && !resolveOutputPaths(options, paths, error))) {
        std::cerr << "jaglens-measure: " << error << " (see --help)\n";
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return EXIT_SUCCESS;
    }
    if (options.version) {
        std::cout << "jaglens-measure " << JAGLENS_VERSION << "\n";
        return EXIT_SUCCESS;
    }
    // The pictures and the baseline are read and checked before anything
    // else happens: a bad one is refused as a bad argument is.
    std::vector<PictureInput> pictures;
    Baseline baseline;
    const bool compared = !options.baselineDirectory.empty();
    if ((!options.pictures.empty() && (!checkPicturesAreNotOutputs(options.pictures, paths, error) ||
                                       !loadPictureInputs(options.pictures, pictures, error))) ||
        (compared && !readBaseline(options.baselineDirectory, !pictures.empty(), options.time, baseline, error))) {
        std::cerr << "jaglens-measure: " << error << "\n";
        return 2;
    }
    const Baseline* earlier = compared ? &baseline : nullptr;
    // Standard output carries only the table.
    routeWarningsTo(stderr);
    return runReportingFailures([&] {
        return pictures.empty() ? run(options, paths, earlier) : runPictures(options, paths, pictures, earlier);
    });
}
