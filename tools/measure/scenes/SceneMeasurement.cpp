/*
 * Renders the reference sequence and then each configuration over the same animation times, and
 * reduces the pictures to errors, crops and captured targets. renderReference comes first: it
 * fixes the edge masks and crop places that measureConfiguration and writeCrops use, so the
 * configurations are judged on the same pixels. The manager carries the settings between calls, so
 * it has to be set to a configuration before findSameSettings or measureConfiguration is called.
 * Costs are not filled in here.
 */
#include "measure/scenes/SceneMeasurement.h"

#include <algorithm>
#include <iostream>

#include "measure/report/ContactSheet.h"
#include "measure/scenes/FrameCapture.h"
#include "measure/report/Intermediates.h"
#include "app/Timer.h"
#include "app/stuff.h"

// TPXAA's history starts cleared after a rebuild; these frames give it the
// history a running viewer would have at the measured time.
static const int warmUpFrames = 2;
// Temporal anti-aliasing's history: frames at 1/60 s ending just before the
// measured time, then, paused, the frames a paused viewer has shown.
static const int taaWarmUpFrames = 32;
static const int taaPausedFrames = 64;

// Animation time of frame n of the measured sequence (negative: warm-up).
static float frameTime(const Options& options, int frame)
{
    // A pause holds only the measured frames still; warm-up frames move in either case. At time 2,
    // frame -3 lies three steps before 2, while frame 3 lies three steps after it, or exactly at 2
    // when paused.
    return options.paused && frame >= 0 ? options.time : options.time + float(frame) * frameStep;
}

std::string ConfigurationResult::label() const
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Never exceeds options.frames, so loops up to it can index reference.frames.
static int motionFrames(const Options& options) { return std::min(options.frames, motionFrameLimit); }

ReferenceSequence renderReference(GLManager& manager, const Options& options, const std::string& cropsDirectory,
                                  std::vector<CropColumn>& columns)
{
    // The manager stays in this configuration on return, so the caller has to apply the next one.
    applyConfiguration(referenceConfiguration(), manager);
    ReferenceSequence reference;
    for (int frame = 0; frame < options.frames; ++frame) {
        const Timer stopwatch;
        prepareFrame(manager, frameTime(options, frame));
        manager.renderFrame();
        reference.frames.push_back(captureReferencePicture(manager));
        std::cerr << formatString("jaglens-measure: reference frame %d/%d (%dx%d, %d samples each shaded) %.1f s\n",
                                  frame + 1, options.frames, manager.bufferWidth, manager.bufferHeight,
                                  manager.sampleCount, stopwatch.elapsedMicroseconds() / 1e6);
    }
    // Sized for every scene and indexed by scene number; scenes not measured keep an empty mask
    // and a crop place at 0, 0. The columns instead get an entry per measured scene only, in the
    // order of options.scenes.
    reference.edges.resize(sceneCount);
    reference.crops.resize(sceneCount);
    const int size = options.cropSize, zoom = pageZoom(options.cropSize, options.zoom);
    for (int scene : options.scenes) {
        const SceneCell& cell = sceneCells[scene];
        // Masks and crop places come from frame 0, so options.frames has to be at least 1.
        reference.edges[size_t(scene)] = edgeMask(reference.frames[0], cell);
        CropPlace& place = reference.crops[size_t(scene)];
        chooseCrop(reference.edges[size_t(scene)], cell, size, place.x, place.y);

        CropColumn column;
        column.name = cell.name;
        column.comparisonName = "reference";
        // The size after enlargement: a 64 pixel crop at zoom 4 makes a 256 pixel tile.
        column.tileWidth = column.tileHeight = size * zoom;
        column.motionFrames = motionFrames(options);
        column.comparison = writeCropPicture(cropsDirectory, cell.name, "comparison",
                                             cutOut(reference.frames[0], place.x, place.y, size, size, 1), zoom);
        std::vector<RGBAImage> motion;
        for (int frame = 0; frame < column.motionFrames; ++frame)
            motion.push_back(cutOut(reference.frames[size_t(frame)], place.x, place.y, size, size, 1));
        column.comparisonMotion =
            writeCropPicture(cropsDirectory, cell.name, "comparison-motion", motionStrip(motion), zoom);
        columns.push_back(column);
    }
    return reference;
}

static RGBAImage capture(GLManager& manager, const Configuration& configuration)
{
    // Compares addresses, not names: only the very object referenceConfiguration() returns goes
    // through the reference's capture.
    return &configuration == &referenceConfiguration() ? captureReferencePicture(manager)
                                                       : captureWindowPicture(manager);
}

// Equal settings alone are not enough: the reference is captured in another way, so it never
// shares a result with an ordinary configuration. The pointer leads into results and may dangle
// once the vector grows.
ConfigurationResult* findSameSettings(std::vector<ConfigurationResult>& results, const GLManager& manager,
                                      const Configuration& configuration)
{
    const bool reference = &configuration == &referenceConfiguration();
    for (ConfigurationResult& result : results)
        if (result.reference == reference && result.settings == manager.settings())
            return &result;
    return nullptr;
}

// The configuration's crop of each measured cell, its difference from the
// reference's, its FLIP map and its motion over the first frames of the sequence.
static void writeCrops(ConfigurationResult& result, const std::vector<std::vector<RGBAImage>>& motion,
                       const std::vector<FlipMap>& flipMaps, const ReferenceSequence& reference,
                       const Options& options, const std::string& cropsDirectory)
{
    const int size = options.cropSize, zoom = pageZoom(options.cropSize, options.zoom);
    const std::string stem = result.names.front();
    for (int scene : options.scenes) {
        const SceneCell& cell = sceneCells[scene];
        const CropPlace& place = reference.crops[size_t(scene)];
        CropTile tile;
        tile.crop = writeCropPicture(cropsDirectory, cell.name, stem, motion[size_t(scene)].front(), zoom);
        tile.difference = writeCropPicture(
            cropsDirectory, cell.name, stem + "-difference",
            differenceImage(result.measuredFrame, reference.frames[0], place.x, place.y, size), zoom);
        // The FLIP map covers just the cell, while the crop's place counts from the window's
        // origin. With the cell at x 400 and the crop at x 450, the crop starts at column 50 of
        // the map.
        tile.flip = writeCropPicture(cropsDirectory, cell.name, stem + "-flip",
                                     magmaPicture(flipMaps[size_t(scene)], place.x - cell.x, place.y - cell.y,
                                                  size, size),
                                     zoom);
        tile.motion = writeCropPicture(cropsDirectory, cell.name, stem + "-motion",
                                       motionStrip(motion[size_t(scene)]), zoom);
        tile.figure = cropEdgeErrorNote(cropEdgeError(result.measuredFrame, reference.frames[0],
                                                      reference.edges[size_t(scene)], cell, place.x, place.y, size));
        // Appended in the order of options.scenes, which the report relies on to put each tile
        // under its own column.
        result.crops.push_back(tile);
    }
}

ConfigurationResult measureConfiguration(GLManager& manager, const Configuration& configuration,
                                         const ReferenceSequence& reference, const Options& options,
                                         const std::string& cropsDirectory, const std::string& progressPrefix)
{
    const Timer stopwatch;
    ConfigurationResult result;
    result.names = {configuration.name};
    result.settings = manager.settings();
    result.reference = &configuration == &referenceConfiguration();
    result.cells.resize(sceneCount);
    std::cerr << "jaglens-measure: " << progressPrefix << " " << configuration.name << " ("
              << result.settings.shortName()
              << "): " << options.frames << " frames";

    const bool temporal = manager.aaManager->mode == PPAA_TPXAA;
    // TAA's longer warm-up wins when both conditions hold. The count sets how far before the
    // measured time rendering starts: 32 gives frames -32 to -1.
    const int warmUp = result.settings.taa ? taaWarmUpFrames : temporal ? warmUpFrames : 0;
    for (int frame = -warmUp; frame < 0; ++frame) {
        prepareFrame(manager, options.time + float(frame) * frameStep);
        manager.renderFrame();
    }
    // The first frame measured is the last of the pause.
    for (int frame = 1; result.settings.taa && options.paused && frame < taaPausedFrames; ++frame) {
        // The count starts at 1 because frame 0 of the measured sequence also lies at
        // options.time: 63 frames here and that one make 64.
        prepareFrame(manager, options.time);
        manager.renderFrame();
    }

    RGBAImage previous;
    std::vector<std::vector<RGBAImage>> motion(sceneCount);
    std::vector<FlipMap> flipMaps(sceneCount);  // of each cell, at the measured time
    for (int frame = 0; frame < options.frames; ++frame) {
        prepareFrame(manager, frameTime(options, frame));
        manager.renderFrame();
        RGBAImage picture = capture(manager, configuration);
        for (int scene : options.scenes) {
            const SceneCell& cell = sceneCells[scene];
            CellFigures& figures = result.cells[size_t(scene)];
            // Frame 0 has no predecessor, so it gives the error and FLIP, and each later frame
            // gives flicker against the one before it. Five frames make four flicker pairs; a
            // single frame makes none.
            if (frame == 0) {
                addError(figures, picture, reference.frames[0], cell, reference.edges[size_t(scene)]);
                flipMaps[size_t(scene)] = addFlip(figures, picture, reference.frames[0], cell, options.pixelsPerDegree);
            } else
                addFlicker(figures, previous, picture, reference.frames[size_t(frame) - 1],
                           reference.frames[size_t(frame)], cell);
            if (frame < motionFrames(options)) {
                const CropPlace& place = reference.crops[size_t(scene)];
                motion[size_t(scene)].push_back(
                    cutOut(picture, place.x, place.y, options.cropSize, options.cropSize, 1));
            }
        }
        if (frame == 0) {
            // Has to happen before the next renderFrame, which draws into the chain's targets
            // again.
            result.intermediates = captureIntermediates(*manager.aaManager);
            result.measuredFrame = picture;
        }
        // The picture can be moved only here, after the cells have read it and measuredFrame has
        // its copy.
        previous = std::move(picture);
    }
    for (int scene : options.scenes)
        result.all.add(result.cells[size_t(scene)]);
    writeCrops(result, motion, flipMaps, reference, options, cropsDirectory);
    std::cerr << formatString(", %.1f s\n", stopwatch.elapsedMicroseconds() / 1e6);
    return result;
}
