// jaglens-measure: renders the viewer's six scenes in every configuration with
// the viewer's own GLManager and AAManager, in a hidden window, and measures
// the GL-side cost per frame, the error against a heavily supersampled
// reference and the flicker over a short sequence. Writes a Markdown table to
// standard output, the figures as CSV and a contact sheet; progress goes to
// standard error. Bad arguments exit with 2, a failed runtime check with 1
// after its report (error.log in the run directory and standard error).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <unistd.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "ContactSheet.h"
#include "Measurement.h"
#include "Options.h"
#include "Report.h"
#include "app/Timer.h"
#include "compare/GLManager.h"
#include "gl/DriverCapabilities.h"

namespace fs = std::filesystem;

// Output paths name places relative to where the tool was started.
static void resolveOutputPaths(Options& options)
{
    options.csvPath = fs::absolute(options.csvPath).string();
    options.sheetPath = fs::absolute(options.sheetPath).string();
    if (!options.intermediatesDirectory.empty()) {
        options.intermediatesDirectory = fs::absolute(options.intermediatesDirectory).string();
        std::error_code error;
        fs::create_directories(options.intermediatesDirectory, error);
        RUNTIME_ASSERT(!error, "Could not create " << options.intermediatesDirectory << ": " << error.message());
    }
}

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

// The viewer reports uniforms a shader lacks on standard output; the tool's
// standard output carries only the table, so those go to standard error
// until the table is printed.
static int divertStandardOutput()
{
    std::fflush(stdout);
    const int table = dup(STDOUT_FILENO);
    RUNTIME_ASSERT(table >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0, "Could not divert standard output");
    return table;
}

static void restoreStandardOutput(int table)
{
    std::fflush(stdout);
    RUNTIME_ASSERT(dup2(table, STDOUT_FILENO) >= 0, "Could not restore standard output");
    close(table);
}

static int run(Options& options)
{
    resolveOutputPaths(options);
    const int table = divertStandardOutput();
    RUNTIME_ASSERT(chdir(options.runDirectory.c_str()) == 0, "Cannot enter the run directory " << options.runDirectory);
    openHiddenWindow();

    glManager = new GLManager();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    RUNTIME_ASSERT(maxSize >= glManager->windowWidth * referenceScale,
                   "The reference needs " << glManager->windowWidth * referenceScale
                                          << " pixel wide textures; the driver allows " << maxSize);

    const ReferenceSequence reference = renderReference(*glManager, options);
    std::vector<ConfigurationResult> results;
    for (size_t i = 0; i < options.configurations.size(); ++i) {
        const std::string progress = "[" + std::to_string(i + 1) + "/" + std::to_string(options.configurations.size()) + "]";
        results.push_back(measureConfiguration(*glManager, *options.configurations[i], reference, options, progress));
    }

    writeCsv(options.csvPath, results, options);
    writeContactSheet(options.sheetPath, reference, results, options);
    restoreStandardOutput(table);
    printMarkdown(std::cout, results, options);
    std::cout.flush();
    std::cerr << "jaglens-measure: wrote " << options.csvPath << " and " << options.sheetPath << "\n";

    delete glManager;
    glManager = NULL;
    glfwTerminate();
    return EXIT_SUCCESS;
}

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::cerr << "jaglens-measure: " << error << "\n\n" << usageText();
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return EXIT_SUCCESS;
    }
    try {
        return run(options);
    } catch (const std::runtime_error&) {
        return EXIT_FAILURE;
    }
}
