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
#include <cstdlib>
#include <iostream>

#include "app/Diagnostics.h"
#include "measure/pictures/PictureBudget.h"
#include "measure/pictures/PictureInputs.h"
#include "measure/pictures/PictureKind.h"
#include "measure/report/Baseline.h"
#include "measure/report/HtmlText.h"
#include "measure/run/MeasuringRun.h"
#include "measure/run/Options.h"
#include "measure/run/OutputPaths.h"
#include "measure/scenes/SceneKind.h"

int main(int argc, char** argv)
{
    openNullOntoClosedStandardStreams();
    Options options;
    OutputPaths paths;
    std::string error;
    if (!parseOptions(argc, argv, options, error) ||
        (!options.help && !options.version && !resolveOutputPaths(options, paths, error))) {
        std::cerr << "jaglens-measure: " << visibleText(error) << " (see --help)\n";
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
    // The pictures and the baselines are read and checked before anything
    // else happens: a bad one is refused as a bad argument is.
    std::vector<PictureInput> pictures;
    if (!options.pictures.empty() && (!checkPicturesAreNotOutputs(options.pictures, paths, error) ||
                                      !loadPictureInputs(options.pictures, pictures, error) ||
                                      !checkPictureOutputNames(pictures, options, paths, error) ||
                                      !checkPictureBudget(pictures, options, error) ||
                                      !checkPicturesDecode(pictures, error))) {
        std::cerr << "jaglens-measure: " << visibleText(error) << "\n";
        return 2;
    }
    std::vector<Baseline> baselines(options.baselineHistory.size());
    for (size_t i = 0; i < baselines.size(); ++i)
        if (!readBaseline(options.baselineHistory[i], !pictures.empty(), options.time, baselines[i], error)) {
            std::cerr << "jaglens-measure: " << visibleText(error) << "\n";
            return 2;
        }
    // Standard output carries only the table.
    routeWarningsTo(stderr);
    return runReportingFailures([&] {
        return measureRun(pictures.empty() ? sceneKind(options) : pictureKind(options, pictures), options, paths,
                          baselines);
    });
}
