// jaglens-measure: renders the viewer's six scenes in every configuration with
// the viewer's own GLManager and AAManager, in a hidden window, and measures
// the GL-side cost per frame, the error against a heavily supersampled
// reference and the flicker over a short sequence. Prints a Markdown table on
// standard output and writes a report directory: the table, the figures as
// CSV, a chart of error against cost, a contact sheet, the chains'
// intermediate images and an HTML page showing all of it. Progress goes to
// standard error. Bad arguments exit with 2, a failed runtime check with 1
// after its report (error.log in the run directory and standard error).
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

static void writeReport(const OutputPaths& paths, const ReferenceSequence& reference,
                        const std::vector<ConfigurationResult>& results, const Options& options, const RunInfo& run)
{
    writeText(paths.table, markdownReport(results, options, run));
    writeText(paths.csv, csvReport(results, options));
    writeContactSheet(paths.sheet, reference, results, options);
    PageContent page;
    page.run = run;
    page.conditions = measuringConditions(options);
    page.cropNote = formatString("%d-pixel crops magnified %dx without filtering, each where its cell's reference has "
                                 "the most edge pixels. Every configuration's crop stands beside the reference's, "
                                 "with its edge MAE inside the crop under it.",
                                 options.cropSize, options.zoom);
    // The page shows the pooled figures and the per-cell ones as matrices,
    // the long per-cell table folded.
    const std::vector<ReportTable> tables = reportTables(results, options);
    page.tables = {tables[0]};
    for (const ReportTable& matrix : sceneMatrices(results, options))
        page.tables.push_back(matrix);
    page.tables.push_back(tables[2]);
    page.details = {tables[1]};
    for (const ConfigurationResult& result : results) {
        const std::vector<IntermediateImage> images =
            writeIntermediates(result.intermediates, result.name, paths.intermediates);
        page.intermediates.insert(page.intermediates.end(), images.begin(), images.end());
    }
    writeChart(paths.chart, paths.chartScript, results, options, run);
    writeText(paths.page, reportPage(page, paths));
}

static int run(const Options& options, const OutputPaths& paths)
{
    const auto start = std::chrono::steady_clock::now();
    // Standard output carries only the table.
    routeWarningsTo(stderr);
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
    RunInfo run;
    run.version = JAGLENS_VERSION;
    run.renderer = driverString(GL_RENDERER);
    run.glVersion = driverString(GL_VERSION);
    run.date = localDate();

    const ReferenceSequence reference = renderReference(*glManager, options);
    std::vector<ConfigurationResult> results;
    for (size_t i = 0; i < options.configurations.size(); ++i) {
        const std::string progress = formatString("[%zu/%zu]", i + 1, options.configurations.size());
        results.push_back(measureConfiguration(*glManager, *options.configurations[i], reference, options, progress));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    writeReport(paths, reference, results, options, run);
    std::cout << markdownReport(results, options, run) << std::flush;
    RUNTIME_ASSERT(std::cout.good(), "Could not write the table to standard output: " << std::strerror(errno));
    std::cerr << formatString("jaglens-measure: measured in %.1f s, wrote ", run.seconds) << paths.page << "\n";

    delete glManager;
    glManager = NULL;
    glfwTerminate();
    return EXIT_SUCCESS;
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
    return runReportingFailures([&] { return run(options, paths); });
}
