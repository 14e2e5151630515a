/*
 * Fills a RunKind with the callbacks of a scene run. They share one SceneRun: measure fills it,
 * report and comparison read it, so measure has to come first. The global glManager links two more
 * of them: checkWithDriver creates it, and measure uses and then deletes it. The results therefore
 * have to hold whatever the report needs by the time measure returns.
 */
#include "measure/scenes/SceneKind.h"

#include <iostream>
#include <memory>

#include "app/stuff.h"
#include "compare/GLManager.h"
#include "measure/run/RunDirectory.h"
#include "measure/scenes/SceneMeasurement.h"
#include "measure/scenes/SceneReport.h"
#include "measure/scenes/TimingRounds.h"

namespace {

struct SceneRun {
    ReferenceSequence reference;
    // In the order of options.scenes, as each result's crops are; the report pairs the two by
    // position.
    std::vector<CropColumn> referenceCrops;
    std::vector<ConfigurationResult> results;
    TimingRounds rounds;
};

// The viewer's GLManager reads the run directory's files in the viewer's order.
void buildManager()
{
    glManager = new GLManager();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Stops the run before anything is rendered. A window 1000 pixels wide and a scale of 4 need
    // textures of 4000.
    RUNTIME_ASSERT(maxSize >= glManager->windowWidth * referenceScale,
                   "The reference needs " << glManager->windowWidth * referenceScale
                                          << " pixel wide textures; the driver allows " << maxSize);
}

// The reference, then every configuration's pictures, configurations of the
// same settings once; then their costs, timed in rounds together.
void measureScenes(SceneRun& run, const Options& options, const OutputPaths& staged)
{
    run.reference = renderReference(*glManager, options, staged.crops, run.referenceCrops);
    for (size_t i = 0; i < options.configurations.size(); ++i) {
        const Configuration& configuration = *options.configurations[i];
        const std::string progress = formatString("[%zu/%zu]", i + 1, options.configurations.size());
        // Has to precede the search, which compares the settings the manager holds after this
        // call.
        applyConfiguration(configuration, *glManager);
        if (ConfigurationResult* same = findSameSettings(run.results, *glManager, configuration)) {
            std::cerr << "jaglens-measure: " << progress << " " << configuration.name << ": the settings of "
                      << same->names.front() << ", measured once\n";
            // The pointer leads into run.results, so it must be used before the next push_back,
            // which can move the elements.
            same->names.push_back(configuration.name);
            continue;
        }
        run.results.push_back(
            measureConfiguration(*glManager, configuration, run.reference, options, staged.crops, progress));
    }
    run.rounds = timeInRounds(*glManager, run.results, options);
    delete glManager;
    glManager = NULL;
}

// Takes info by value to add the rounds, which the conditions text and the load note read from it.
RunReport sceneReport(const SceneRun& run, const Options& options, const OutputPaths& staged, RunInfo info)
{
    RunReport report;
    info.rounds = run.rounds;
    report.content = sceneReportContent(run.results, options, info, run.referenceCrops);
    for (const ConfigurationResult& result : run.results) {
        const std::vector<IntermediateImage> images =
            writeIntermediates(result.intermediates, result.names.front(), staged.intermediates);
        report.content.intermediates.insert(report.content.intermediates.end(), images.begin(), images.end());
    }
    report.csv = sceneCsv(run.results, options);
    report.sheet = sceneSheet(run.reference, run.results, options);
    return report;
}

}  // namespace

RunKind sceneKind(const Options& options)
{
    // Shared ownership keeps the run alive as long as a callback holds it. The options are
    // captured by reference instead and must outlive the returned kind.
    const std::shared_ptr<SceneRun> run = std::make_shared<SceneRun>();
    RunKind kind;
    kind.checkBeforeWindow = [&options](std::string& error) {
        if (!checkRunDirectory(options.runDirectory, error))
            return false;
        enterRunDirectory(options);
        return true;
    };
    // The error string stays unused: a driver that falls short is reported by RUNTIME_ASSERT, not
    // by returning false.
    kind.checkWithDriver = [](std::string&) {
        buildManager();
        return true;
    };
    kind.sheetSize = [&options](int& width, int& height) { sceneSheetSize(options, width, height); };
    kind.measure = [run, &options](const OutputPaths& staged) { measureScenes(*run, options, staged); };
    kind.report = [run, &options](const OutputPaths& staged, const RunInfo& info) {
        return sceneReport(*run, options, staged, info);
    };
    kind.comparison = [run, &options] { return sceneComparison(run->results, options); };
    for (int scene : options.scenes)
        kind.cellNames.push_back(sceneCells[scene].name);
    return kind;
}
