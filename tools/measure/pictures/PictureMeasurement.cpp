/*
 * Runs each picture through the post-process stage in each configured mode and gathers figures,
 * crops, intermediate images and costs into one PictureRun. measurePictures decodes a picture,
 * chooses one crop for all its modes, uploads it, then applies and measures the modes in turn, and
 * only afterwards times them in interleaved rounds. Modes keep the order of the configurations
 * throughout, and the round orders and timing results refer to them by index. The source texture,
 * target and manager are shared by a picture's modes, so a mode's target must be read before the
 * next mode is applied.
 */
#include "measure/pictures/PictureMeasurement.h"

#include <algorithm>
#include <iostream>

#include "measure/pictures/PictureAlignment.h"
#include "measure/run/GpuTimer.h"
#include "measure/run/InterleavedTiming.h"
#include "measure/metrics/ImageOperations.h"
#include "measure/report/HtmlText.h"
#include "measure/report/TextStamps.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "ppaa/AAManager.h"
#include "ppaa/FullscreenQuad.h"

namespace {

// The picture on a texture, as the post-process stage takes its source.
void upload(GLRenderTexture& texture, const RGBAImage& picture)
{
    texture.bindTexture(0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Fills storage that must already exist at the picture's size or larger; measurePictures
    // creates the texture at exactly that size.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    picture.rgba.data());
    // 4 is GL's default, put back so that other uploads don't inherit the 1.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    RUNTIME_GL_ASSERT("Uploading a " << picture.width << "x" << picture.height << " picture failed");
}

void applyOnce(AAManager& manager, GLRenderTexture& source, GLRenderTexture& target)
{
    setPostProcessState(source.width, source.height);
    manager.apply(&source, &target);
}

// Every mode's cost on the picture, timed in rounds (the rounds' loads
// into `loads`). A mode's first turn has untimed frames before its timed ones.
std::vector<TimedTurns> timeModesInRounds(AAManager& manager, GLRenderTexture& source, GLRenderTexture& target,
                                          const std::vector<PictureModeResult>& modes,
                                          const std::vector<std::vector<size_t>>& orders, int timingFrames,
                                          std::vector<double>& loads)
{
    std::vector<TimedTurns> timed(modes.size());
    GpuTimer timer;
    const std::vector<double> roundLoads = takeTurnsInRounds(orders, timingFrames, [&](size_t mode, int frames) {
        manager.mode = modes[mode].mode;
        // No recorded frames means the mode's first turn on this picture, so later turns go
        // without the untimed ones. `timed` starts empty for each picture, which therefore gets
        // untimed frames of its own.
        const int untimed = timed[mode].frames.empty() ? untimedFrames : 0;
        std::vector<double> times;
        for (int i = 0; i < untimed + frames; ++i) {
            setPostProcessState(source.width, source.height);
            // The state is set outside the timed span, so only the stage itself is measured.
            timer.begin();
            manager.apply(&source, &target);
            timer.end();
            // With 3 untimed frames, say, and 4 timed ones, i runs from 0 to 6 and the times of 3
            // to 6 are kept.
            if (i >= untimed)
                times.push_back(timer.milliseconds());
        }
        RUNTIME_GL_ASSERT("Timing the post-process stage failed");
        timed[mode].addTurn(times);
    });
    // Appended, since the caller passes one list for the whole run and takes its median at the
    // end.
    loads.insert(loads.end(), roundLoads.begin(), roundLoads.end());
    return timed;
}

// Pixels inside the crop that the mode changed.
int changedPixelsIn(const RGBAImage& output, const RGBAImage& input, int x, int y, int size)
{
    // Compares the three colour bytes and ignores alpha; a pixel counts once however many of them
    // differ. The crop must lie inside both images, as nothing is clipped here.
    int changed = 0;
    for (int row = y; row < y + size; ++row)
        for (int column = x; column < x + size; ++column)
            changed += !std::equal(output.at(column, row), output.at(column, row) + 3, input.at(column, row));
    return changed;
}

}  // namespace

// The crop's side: no larger than the picture's shorter side.
static int cropSizeOf(const PictureInput& input, const Options& options)
{
    return std::min({options.cropSize, input.width, input.height});
}

void pictureSheetSize(const std::vector<PictureInput>& pictures, const Options& options, int& width, int& height)
{
    // Works from the declared sizes, before any pixels are needed. The tiles must come out as
    // measurePictures cuts them, crop side times options.zoom, or the sheet would not fit the size
    // computed here.
    std::vector<SheetShape> columns;
    for (const PictureInput& input : pictures) {
        const int tile = cropSizeOf(input, options) * options.zoom;
        columns.push_back({input.name, input.hasReference() ? "reference" : "input", tile, tile});
    }
    std::vector<std::string> rowNames;
    for (const Configuration* configuration : options.configurations)
        rowNames.push_back(configuration->name);
    // The count is taken at its largest: a crop size of 64 allows up to 4096 changed pixels.
    sheetSize(pictureSheetTitle, columns, rowNames,
              formatString("%d changed", options.cropSize * options.cropSize), width, height);
}

// Built from the position alone, counting from 1, so index 0 gives picture-1 whatever the file is
// called.
std::string pictureCropDirectory(size_t index) { return "picture-" + std::to_string(index + 1); }

namespace {

// The crop of a picture: size x size with its lower-left corner at (x, y).
struct PictureCrop {
    int x = 0, y = 0, size = 0;
};

SceneCell wholePicture(const PictureInput& input)
{
    return {input.name.c_str(), 0, 0, input.width, input.height};
}

// Refers into `input` without copying, so the input must be decoded and outlive the result.
const RGBAImage& comparisonOf(const PictureInput& input)
{
    return input.hasReference() ? input.reference : input.picture;
}

const char* comparisonNameOf(const PictureInput& input) { return input.hasReference() ? "reference" : "input"; }

// The crop goes where the reference has the most edges, or the picture
// itself without one; it is the whole of a small picture.
PictureCrop choosePictureCrop(const PictureInput& input, const std::vector<uint8_t>& referenceEdges,
                              const Options& options)
{
    const SceneCell whole = wholePicture(input);
    PictureCrop crop;
    crop.size = cropSizeOf(input, options);
    // referenceEdges is empty without a reference, so the picture's own edges are found here
    // instead. The chosen corner comes back through crop.x and crop.y.
    chooseCrop(input.hasReference() ? referenceEdges : edgeMask(input.picture, whole), whole, crop.size, crop.x,
               crop.y);
    return crop;
}

// The mode over the picture: TPXAA over its frames, the others once.
void applyMode(AAManager& manager, GLRenderTexture& source, GLRenderTexture& target, PPAAMode mode)
{
    manager.mode = mode;
    // passesPerPicture counts the same frames for the time estimate; a change here has to be made
    // there too.
    const int frames = mode == PPAA_TPXAA ? temporalPictureFrames : 1;
    for (int frame = 0; frame < frames; ++frame)
        applyOnce(manager, source, target);
}

// The mode's output, as applyMode left it, its figures and its FLIP map.
struct ModeOutput {
    RGBAImage output;
    PictureFigures figures;  // all but the cost, timed later with the other modes'
    FlipMap flip;            // against the reference; empty without one
};

ModeOutput measureMode(GLRenderTexture& target, const PictureInput& input, const std::vector<uint8_t>& referenceEdges,
                       const Options& options)
{
    ModeOutput measured;
    // Read while the target still holds this mode's result; the next apply draws over it.
    measured.output = RGBAImage::readBack(target);
    PictureFigures& figures = measured.figures;
    // Without a reference there is no error to measure, and just the pixel count is set; the cast
    // makes the product 64-bit, as int could overflow.
    if (input.hasReference()) {
        addError(figures.error, measured.output, input.reference, wholePicture(input), referenceEdges);
        measured.flip =
            addFlip(figures.error, measured.output, input.reference, wholePicture(input), options.pixelsPerDegree);
    } else
        figures.error.pixels = static_cast<long long>(input.width) * input.height;
    // The change is against the input picture even when there is a reference, whose edges then
    // come along.
    addChange(figures.change, measured.output, input.picture, input.hasReference() ? &referenceEdges : nullptr);
    return measured;
}

// The comparison's crop for the page, as the picture's column.
CropColumn comparisonTile(const PictureInput& input, const PictureCrop& crop, const Options& options,
                          const std::string& cropsDirectory, const std::string& cropDirectory)
{
    const int zoom = pageZoom(crop.size, options.zoom);
    CropColumn column;
    column.name = input.name;
    column.comparisonName = comparisonNameOf(input);
    column.tileWidth = column.tileHeight = crop.size * zoom;
    // Cut at scale 1, with the page's zoom handed to the writer, whereas the sheet's tiles are cut
    // at options.zoom.
    column.comparison = writeCropPicture(cropsDirectory, cropDirectory, "comparison",
                                         cutOut(comparisonOf(input), crop.x, crop.y, crop.size, crop.size, 1), zoom);
    return column;
}

// The mode's tiles of the picture: its crop and difference on the page, its crop and figure on the sheet.
void writeModeTiles(PictureModeResult& result, CropColumn& column, const ModeOutput& measured,
                    const PictureInput& input, const std::vector<uint8_t>& referenceEdges, const PictureCrop& crop,
                    const Options& options, const std::string& cropsDirectory, const std::string& cropDirectory)
{
    const RGBAImage& output = measured.output;
    result.sheetRow.crops.push_back(cutOut(output, crop.x, crop.y, crop.size, crop.size, options.zoom));
    // The 0.0 is never shown: both texts below use the change count when there is no reference.
    const double cropError =
        input.hasReference()
            ? cropEdgeError(output, input.reference, referenceEdges, wholePicture(input), crop.x, crop.y, crop.size)
            : 0.0;
    const int changed = changedPixelsIn(output, input.picture, crop.x, crop.y, crop.size);
    result.sheetRow.figures.push_back(input.hasReference() ? cropEdgeErrorText(cropError)
                                                           : formatString("%d changed", changed));
    const int zoom = pageZoom(crop.size, options.zoom);
    CropTile tile;
    tile.name = result.name;
    tile.crop = writeCropPicture(cropsDirectory, cropDirectory, result.name,
                                 cutOut(output, crop.x, crop.y, crop.size, crop.size, 1), zoom);
    tile.difference =
        writeCropPicture(cropsDirectory, cropDirectory, result.name + "-difference",
                         differenceImage(output, comparisonOf(input), crop.x, crop.y, crop.size), zoom);
    if (input.hasReference())
        tile.flip = writeCropPicture(cropsDirectory, cropDirectory, result.name + "-flip",
                                     magmaPicture(measured.flip, crop.x, crop.y, crop.size, crop.size), zoom);
    tile.figure = input.hasReference() ? cropEdgeErrorNote(cropError)
                                       : formatString("%d pixels changed in the crop", changed);
    column.tiles.push_back(tile);
}

// The picture's figures into the mode's pooled ones and its list.
void addPicture(PictureModeResult& result, const PictureFigures& figures)
{
    // Kept twice: added into the pooled figures and stored as the picture's own entry. That entry
    // has no cost yet; addCost fills it in.
    result.all.error.add(figures.error);
    result.all.change.add(figures.change);
    result.pictures.push_back(figures);
}

// The cost of the mode on its latest picture, and into its pooled cost.
void addCost(PictureModeResult& result, const TimedTurns& timed)
{
    // Writes to the last entry, so addPicture must have run for this picture and no later one.
    PictureFigures& figures = result.pictures.back();
    figures.post = timed.cost();
    figures.postRounds = timed.rounds;
    figures.postFrames = timed.frames;
    PictureFigures& pooled = result.all;
    // Pooled costs are sums, not means: medians of 0.5 and 0.7 ms on two pictures pool to 1.2 ms.
    pooled.post.median += figures.post.median;
    pooled.post.low += figures.post.low;
    pooled.post.high += figures.post.high;
    // The first picture creates the zeros; later ones have the same number of rounds and leave the
    // size alone.
    pooled.postRounds.resize(timed.rounds.size(), 0.0);
    for (size_t round = 0; round < timed.rounds.size(); ++round)
        pooled.postRounds[round] += timed.rounds[round];
}

}  // namespace

PictureRun measurePictures(const std::vector<PictureInput>& pictures, const Options& options,
                           const std::string& intermediatesDirectory, const std::string& cropsDirectory)
{
    PictureRun run;
    for (const Configuration* configuration : options.configurations) {
        PictureModeResult result;
        result.name = configuration->name;
        result.mode = configuration->mode;
        result.sheetRow.name = configuration->name;
        run.modes.push_back(std::move(result));
    }
    // One generator orders the rounds of every picture, the first picture's first.
    run.rounds.seed = timingSeed(options.seed);
    run.rounds.count = roundCount(options.timingFrames);
    // All orders are drawn at once: 3 pictures of 5 rounds need 15. Each lists mode indices into
    // run.modes.
    const std::vector<std::vector<size_t>> orders =
        roundOrders(run.modes.size(), run.rounds.count * int(pictures.size()), run.rounds.seed);
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Timer stopwatch;
        const PictureInput& declared = pictures[index];
        const int width = declared.width, height = declared.height;
        std::cerr << formatString("jaglens-measure: [%zu/%zu] ", index + 1, pictures.size())
                  << visibleText(declared.name) << formatString(" (%dx%d, ", width, height)
                  << (declared.hasReference() ? "with" : "no") << " reference):";
        // Its pixels are let go at the end of its turn.
        const PictureInput input = decodePicture(declared);

        const std::vector<uint8_t> referenceEdges =
            input.hasReference() ? edgeMask(input.reference, wholePicture(input)) : std::vector<uint8_t>();
        // One entry for each picture, an empty string without a reference, so that indices match
        // `pictures`.
        run.alignmentWarnings.push_back(
            input.hasReference()
                ? alignmentWarning(input.name, alignmentOf(input.picture, input.reference, referenceEdges))
                : std::string());
        const PictureCrop crop = choosePictureCrop(input, referenceEdges, options);
        run.sheetColumns.push_back({input.name, comparisonNameOf(input),
                                    cutOut(comparisonOf(input), crop.x, crop.y, crop.size, crop.size, options.zoom)});
        const std::string cropDirectory = pictureCropDirectory(index);
        CropColumn column = comparisonTile(input, crop, options, cropsDirectory, cropDirectory);
        // Made for this picture's size and destroyed with the iteration, so nothing carries over
        // to a picture of another size.
        AAManager manager(width, height);
        GLRenderTexture source(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
        GLRenderTexture target(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
        upload(source, input.picture);
        for (PictureModeResult& result : run.modes) {
            std::cerr << " " << result.name << std::flush;
            applyMode(manager, source, target, result.mode);
            // The intermediate images first, one at a time, before the output joins them in memory.
            const std::vector<IntermediateImage> written =
                writeIntermediatesOf(manager, input.name + "-" + result.name,
                                     shortenedText(input.name) + " " + result.name, intermediatesDirectory);
            result.intermediates.insert(result.intermediates.end(), written.begin(), written.end());
            const ModeOutput measured = measureMode(target, input, referenceEdges, options);
            writeModeTiles(result, column, measured, input, referenceEdges, crop, options, cropsDirectory,
                           cropDirectory);
            addPicture(result, measured.figures);
        }
        // Only now does the column hold a tile from each mode; added earlier, the copy would lack
        // them.
        run.cropColumns.push_back(column);

        // The picture's slice of the orders: at 5 rounds, index 2 takes entries 10 to 14.
        const auto first = orders.begin() + std::ptrdiff_t(index) * run.rounds.count;
        const std::vector<TimedTurns> timed =
            timeModesInRounds(manager, source, target, run.modes, {first, first + run.rounds.count},
                              options.timingFrames, run.rounds.loads);
        for (size_t mode = 0; mode < run.modes.size(); ++mode)
            addCost(run.modes[mode], timed[mode]);
        std::cerr << formatString(", timed in %d %s, %.1f s\n", run.rounds.count,
                                  run.rounds.count == 1 ? "round" : "rounds", stopwatch.elapsedMicroseconds() / 1e6);
    }
    // One median over the rounds of all pictures, given to each mode alike, because the modes
    // shared those rounds.
    const double load = medianLoad(run.rounds.loads);
    for (PictureModeResult& result : run.modes)
        result.loadAverage = load;
    return run;
}
