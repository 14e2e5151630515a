#include "measure/run/MeasuringRun.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <unistd.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/OutputFile.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "gl/DriverCapabilities.h"
#include "measure/report/BaselineTrails.h"
#include "measure/report/HtmlText.h"
#include "measure/report/ReportPage.h"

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
    std::cerr << "jaglens-measure: " << visibleText(error) << "\n";
    glfwTerminate();
    return 2;
}

void enterRunDirectory(const Options& options)
{
    RUNTIME_ASSERT(chdir(options.runDirectory.c_str()) == 0, "Cannot enter the run directory " << visibleText(options.runDirectory));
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

static RunInfo describeRun()
{
    RunInfo run;
    run.version = JAGLENS_VERSION;
    run.renderer = driverString(GL_RENDERER);
    run.glVersion = driverString(GL_VERSION);
    run.date = localDate();
    return run;
}

static void writeText(const std::string& path, const std::string& text)
{
    std::string reason;
    RUNTIME_ASSERT(writeOutputFile(path, text, reason), "Could not write " << visibleText(path) << ": " << reason);
}

// Writes the report into the staged paths, the page linking to `destinations`; the Markdown table.
static std::string writeRunReport(const OutputPaths& staged, const OutputPaths& destinations,
                                  const RunReport& report)
{
    const std::string markdown = markdownText(report.content);
    writeText(staged.table, markdown);
    writeText(staged.csv, report.csv);
    writeSheet(staged.sheet, report.sheet.title, report.sheet.columns, report.sheet.rows);
    writeText(staged.page, reportPage(report.content, destinations));
    return markdown;
}

// The table on standard output once every output is in place, and the last word on standard error.
static int finishRun(const std::string& markdown, const OutputPaths& paths, const RunInfo& run)
{
    std::cout << markdown << std::flush;
    RUNTIME_ASSERT(std::cout.good(), "Could not write the table to standard output: " << std::strerror(errno));
    std::cerr << formatString("jaglens-measure: measured in %.1f s, wrote ", run.seconds) << visibleText(paths.page)
              << "\n";
    glfwTerminate();
    return EXIT_SUCCESS;
}

int measureRun(const RunKind& kind, const Options& options, const OutputPaths& paths,
               const std::vector<Baseline>& baselines)
{
    const Timer stopwatch;
    // Everything that could end the run is checked before minutes go into measuring.
    std::string error;
    if (!kind.checkBeforeWindow(error))
        return refuse(error);
    if (!openHiddenWindow())
        return noDisplay();
    if (!kind.checkWithDriver(error))
        return refuse(error);
    int sheetWidth = 0, sheetHeight = 0;
    kind.sheetSize(sheetWidth, sheetHeight);
    if (!checkSheetSize(sheetWidth, sheetHeight, error))
        return refuse(error);
    ReportStage stage(paths);
    RunInfo run = describeRun();

    kind.measure(stage.staged);
    run.seconds = stopwatch.elapsedMicroseconds() / 1e6;

    RunReport report = kind.report(stage.staged, run);
    run = report.content.run;
    if (!baselines.empty()) {
        const std::vector<ComparedConfiguration> configurations = kind.comparison();
        compareWithBaseline(baselines.back(), configurations, joined(kind.cellNames, {"all"}), report.content);
        addBaselineTrails(report.content.chart, baselines, configurations, options.chartError == ChartError::flip,
                          options.pixelsPerDegree);
    }
    const std::string markdown = writeRunReport(stage.staged, stage.destinations, report);
    std::vector<std::pair<std::string, std::string>> values =
        runValues(run, kind.pictureRun, options.timingFrames, options.time, options.frames);
    // FLIP's viewing condition, which a later run's arrows must share.
    values.push_back({"ppd", formatString("%g", options.pixelsPerDegree)});
    stage.commit(values);
    return finishRun(markdown, paths, run);
}
