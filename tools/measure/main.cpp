// jaglens-measure: renders the viewer's six scenes in every configuration with
// the viewer's own GLManager and AAManager, in a hidden window, and measures
// the GL-side cost per frame, the error against a heavily supersampled
// reference and the flicker over a short sequence. With --image it measures
// the given pictures instead, each through an AAManager of its own size in
// every post-process mode, against its reference if given. Prints a Markdown
// table on standard output and writes a report directory: the table, the
// figures as CSV, a chart of error against cost, a contact sheet, the
// chains' intermediate images and an HTML page showing all of it. Progress
// goes to standard error. Bad arguments and bad pictures exit with 2, a
// failed runtime check with 1 after its report (error.log in the run
// directory and standard error).
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <unistd.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "Chart.h"
#include "ContactSheet.h"
#include "Measurement.h"
#include "Options.h"
#include "OutputPaths.h"
#include "PictureInputs.h"
#include "PictureMeasurement.h"
#include "PictureReport.h"
#include "Report.h"
#include "ReportPage.h"
#include "app/Diagnostics.h"
#include "app/OutputFile.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "compare/GLManager.h"
#include "gl/DriverCapabilities.h"

static GLFWwindow* openHiddenWindow()
{
    RUNTIME_ASSERT(glfwInit(), "GLFW could not be initialised (no display? run under xvfb-run)");
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(800, 600, "Jaglens measure", NULL, NULL);
    RUNTIME_ASSERT(window != NULL, "No GL window could be created");
    glfwMakeContextCurrent(window);
    RUNTIME_ASSERT(glewInit() == GLEW_OK, "Failed initializing GLEW");
    // GLEW may leave an error behind on some drivers; it is not the measurement's.
    while (glGetError() != GL_NO_ERROR) {
    }
    checkDriverCapabilities(TimerQueries::used);
    return window;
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

// The page shows the pooled figures and the per-cell ones as matrices, then
// the cells; the long per-cell table is folded.
static void placeTables(PageContent& page, const std::vector<ReportTable>& tables,
                        const std::vector<ReportTable>& matrices)
{
    page.tables = {tables[0]};
    page.tables.insert(page.tables.end(), matrices.begin(), matrices.end());
    page.tables.push_back(tables[2]);
    page.details = {tables[1]};
}

static void writeReport(const OutputPaths& paths, const ReferenceSequence& reference,
                        const std::vector<ConfigurationResult>& results, const Options& options, const RunInfo& run)
{
    writeText(paths.table, markdownReport(results, options, run));
    writeText(paths.csv, csvReport(results, options));
    writeContactSheet(paths.sheet, reference, results, options);
    PageContent page;
    page.run = run;
    page.conditions = measuringConditions(options);
    page.chartNote = "Each point is one configuration: its edge MAE (error on the reference's edge pixels, "
                     "0\u2013255 levels) against its median GL cost, post-processing alone on the left, the whole "
                     "frame on the right. Lower is closer to the reference, further left is cheaper. The top pair "
                     "pools every measured cell; below, each cell on its own.";
    page.figuresNote = "MAE and PSNR against the reference over the whole cell and on edge pixels; flicker is the "
                       "frame-to-frame change the scene's motion does not explain. The CSV has two more decimals.";
    page.cropNote = formatString("%d-pixel crops magnified %dx without filtering, each where its cell's reference has "
                                 "the most edge pixels. Every configuration's crop stands beside the reference's, "
                                 "with its edge MAE inside the crop under it.",
                                 options.cropSize, options.zoom);
    placeTables(page, reportTables(results, options), sceneMatrices(results, options));
    for (const ConfigurationResult& result : results) {
        const std::vector<IntermediateImage> images =
            writeIntermediates(result.intermediates, result.name, paths.intermediates);
        page.intermediates.insert(page.intermediates.end(), images.begin(), images.end());
    }
    writeChart(paths.chart, paths.chartScript, sceneChartFigures(results, options), run);
    writeText(paths.page, reportPage(page, paths));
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

static double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The table on standard output once every output is written, and the last word on standard error.
static int finishRun(const std::string& markdown, const OutputPaths& paths, const RunInfo& run)
{
    std::cout << markdown << std::flush;
    RUNTIME_ASSERT(std::cout.good(), "Could not write the table to standard output: " << std::strerror(errno));
    std::cerr << formatString("jaglens-measure: measured in %.1f s, wrote ", run.seconds) << paths.page << "\n";
    glfwTerminate();
    return EXIT_SUCCESS;
}

static int run(const Options& options, const OutputPaths& paths)
{
    const auto start = std::chrono::steady_clock::now();
    RUNTIME_ASSERT(chdir(options.runDirectory.c_str()) == 0, "Cannot enter the run directory " << options.runDirectory);
    // Every output is checked before minutes go into measuring.
    prepareOutputs(paths);
    checkChartTool();
    openHiddenWindow();

    glManager = new GLManager();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    RUNTIME_ASSERT(maxSize >= glManager->windowWidth * referenceScale,
                   "The reference needs " << glManager->windowWidth * referenceScale
                                          << " pixel wide textures; the driver allows " << maxSize);
    RunInfo run = describeRun();

    const ReferenceSequence reference = renderReference(*glManager, options);
    std::vector<ConfigurationResult> results;
    for (size_t i = 0; i < options.configurations.size(); ++i) {
        const std::string progress = formatString("[%zu/%zu]", i + 1, options.configurations.size());
        results.push_back(measureConfiguration(*glManager, *options.configurations[i], reference, options, progress));
    }
    run.seconds = secondsSince(start);

    writeReport(paths, reference, results, options, run);
    delete glManager;
    glManager = NULL;
    return finishRun(markdownReport(results, options, run), paths, run);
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

static void writePictureReport(const OutputPaths& paths, const std::vector<PictureInput>& pictures,
                               const PictureRun& measured, const Options& options, const RunInfo& run)
{
    const std::vector<ReportTable> tables = pictureTables(pictures, measured);
    writeText(paths.table, markdownText(run, pictureConditions(options), tables));
    writeText(paths.csv, pictureCsv(pictures, measured));
    std::vector<SheetRow> sheetRows;
    for (const PictureModeResult& mode : measured.modes)
        sheetRows.push_back(mode.sheetRow);
    writeSheet(paths.sheet, "Each crop beside the reference's or input's; under it, edge MAE or pixels changed",
               measured.sheetColumns, sheetRows);
    PageContent page;
    page.run = run;
    page.conditions = pictureConditions(options);
    page.chartNote = "Each point is one post-process mode: its edge MAE (error on the reference's edge pixels, "
                     "0\u2013255 levels; for a picture without a reference, how much it changed the picture on "
                     "average) against its median GL cost at the picture's size. Lower is closer to the reference, "
                     "further left is cheaper. The top panel pools every picture, the cost of each once; below, each "
                     "picture on its own.";
    page.figuresNote = "MAE and PSNR against the reference over the whole picture and on the reference's edge "
                       "pixels; flat pixels moved: pixels off those edges that the mode changed. Changed pixels and "
                       "mean change: how much the mode changed the input, all a picture without a reference has. "
                       "The CSV has two more decimals.";
    page.cropNote = formatString("%d-pixel crops (no larger than the picture's shorter side) magnified %dx without "
                                 "filtering, each where its picture's reference, or the picture itself without one, "
                                 "has the most edge pixels. Every mode's crop stands beside the reference's (or the "
                                 "input's), with its edge MAE inside the crop under it (or how many of its pixels "
                                 "the mode changed).",
                                 options.cropSize, options.zoom);
    placeTables(page, tables, pictureMatrices(pictures, measured));
    for (const PictureModeResult& mode : measured.modes)
        page.intermediates.insert(page.intermediates.end(), mode.intermediates.begin(), mode.intermediates.end());
    writeChart(paths.chart, paths.chartScript, pictureChartFigures(pictures, measured), run);
    writeText(paths.page, reportPage(page, paths));
}

static int runPictures(const Options& options, const OutputPaths& paths, const std::vector<PictureInput>& pictures)
{
    const auto start = std::chrono::steady_clock::now();
    RUNTIME_ASSERT(chdir(options.runDirectory.c_str()) == 0, "Cannot enter the run directory " << options.runDirectory);
    openHiddenWindow();
    // A picture too large for this driver is a bad input: refused before any output is made.
    std::string error;
    if (!checkPictureSizes(pictures, largestPictureSize(), error)) {
        std::cerr << "jaglens-measure: " << error << "\n";
        glfwTerminate();
        return 2;
    }
    prepareOutputs(paths);
    checkChartTool();
    RunInfo run = describeRun();

    const PictureRun measured = measurePictures(pictures, options, paths.intermediates);
    run.seconds = secondsSince(start);

    writePictureReport(paths, pictures, measured, options, run);
    return finishRun(markdownText(run, pictureConditions(options), pictureTables(pictures, measured)), paths,
                     run);
}

int main(int argc, char** argv)
{
    Options options;
    OutputPaths paths;
    std::string error;
    if (!parseOptions(argc, argv, options, error) ||
        (!options.help && !options.version && !resolveOutputPaths(options, paths, error))) {
        std::cerr << "jaglens-measure: " << error << "\n\n" << usageText();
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
    // Pictures are read and checked before anything else happens: a bad one
    // is refused as a bad argument is.
    std::vector<PictureInput> pictures;
    if (!options.pictures.empty() && (!checkPicturesAreNotOutputs(options.pictures, paths, error) ||
                                      !loadPictureInputs(options.pictures, pictures, error))) {
        std::cerr << "jaglens-measure: " << error << "\n";
        return 2;
    }
    // Standard output carries only the table.
    routeWarningsTo(stderr);
    return runReportingFailures(
        [&] { return pictures.empty() ? run(options, paths) : runPictures(options, paths, pictures); });
}
