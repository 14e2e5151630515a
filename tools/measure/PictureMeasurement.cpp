/*
 * Runs the chosen post-process modes over still pictures and gathers figures, contact-sheet crops
 * and page crops. measurePictures sets up one result per configuration, then for each picture
 * settles on one crop, uploads the picture to a source texture and lets every mode render from it
 * into a shared target. The output is read back, compared with the input and, where there is one,
 * the reference, and then the stage is timed. pictureSheetSize works out the sheet's size without
 * rendering, so its labels and tile sizes must stay in step with those measurePictures produces.
 */
#include "PictureMeasurement.h"

#include <algorithm>
#include <iostream>

#include "GpuTimer.h"
#include "ImageOperations.h"
#include "TextStamps.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "ppaa/AAManager.h"
#include "ppaa/FullscreenQuad.h"

namespace {

// The picture on a texture, as the post-process stage takes its source.
void upload(GLRenderTexture& texture, const RGBAImage& picture)
{
    // glTexSubImage2D fills existing storage, so the texture must have been created at least as
    // large as the picture. Unpack alignment goes back to 4, the GL default, so that later uploads
    // aren't affected.
    texture.bindTexture(0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    picture.rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    RUNTIME_GL_ASSERT("Uploading a " << picture.width << "x" << picture.height << " picture failed");
}

void applyOnce(AAManager& manager, GLRenderTexture& source, GLRenderTexture& target)
{
    setPostProcessState(source.width, source.height);
    manager.apply(&source, &target);
}

Spread postMilliseconds(AAManager& manager, GLRenderTexture& source, GLRenderTexture& target, int timingFrames)
{
    GpuTimer timer;
    std::vector<double> times;
    // The first untimedFrames passes run like the others but their times are dropped; with
    // timingFrames at 101, exactly 101 times reach spreadOf. The state is set before begin, so
    // that the timer encloses just the apply call.
    for (int i = 0; i < untimedFrames + timingFrames; ++i) {
        setPostProcessState(source.width, source.height);
        timer.begin();
        manager.apply(&source, &target);
        timer.end();
        if (i >= untimedFrames)
            times.push_back(timer.milliseconds());
    }
    RUNTIME_GL_ASSERT("Timing the post-process stage failed");
    return spreadOf(times);
}

// Pixels inside the crop that the mode changed.
int changedPixelsIn(const RGBAImage& output, const RGBAImage& input, int x, int y, int size)
{
    // Compares the three colour bytes and leaves alpha out. A difference of 1 in one channel
    // counts the pixel once, so the result lies between 0 and size * size. The crop must lie
    // inside both images.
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
    // A crop size of 80 on a 300x60 picture gives 60, so the square crop fits in both directions.
    return std::min({options.cropSize, input.picture.width, input.picture.height});
}

void pictureSheetSize(const std::vector<PictureInput>& pictures, const Options& options, int& width, int& height)
{
    std::vector<SheetShape> columns;
    for (const PictureInput& input : pictures) {
        const int tile = cropSizeOf(input, options) * options.zoom;
        columns.push_back({input.name, input.hasReference() ? "reference" : "input", tile, tile});
    }
    std::vector<std::string> rowNames;
    for (const Configuration* configuration : options.configurations)
        rowNames.push_back(configuration->name);
    // The sample text holds the highest count a crop can reach, so the sheet has room for the
    // longest such figure: a crop size of 80 gives "6400 changed".
    sheetSize(pictureSheetTitle, columns, rowNames,
              formatString("%d changed", options.cropSize * options.cropSize), width, height);
}

// Numbered from 1 by position instead of named after the picture, so two pictures of the same name
// still get separate directories.
std::string pictureCropDirectory(size_t index) { return "picture-" + std::to_string(index + 1); }

PictureRun measurePictures(const std::vector<PictureInput>& pictures, const Options& options,
                           const std::string& intermediatesDirectory, const std::string& cropsDirectory)
{
    PictureRun run;
    // The modes are laid out before any picture is measured, so that every picture appends to the
    // same entries and their order follows options.configurations.
    for (const Configuration* configuration : options.configurations) {
        PictureModeResult result;
        result.name = configuration->name;
        result.mode = configuration->mode;
        result.sheetRow.name = configuration->name;
        run.modes.push_back(std::move(result));
    }
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Timer stopwatch;
        const PictureInput& input = pictures[index];
        const int width = input.picture.width, height = input.picture.height;
        // A cell spanning the full picture lets the functions written for scene cells work on it.
        // It borrows the name's characters from input, which outlives it.
        const SceneCell whole = {input.name.c_str(), 0, 0, width, height};
        std::cerr << formatString("jaglens-measure: [%zu/%zu] ", index + 1, pictures.size()) << input.name
                  << formatString(" (%dx%d, ", width, height) << (input.hasReference() ? "with" : "no")
                  << " reference):";

        // The crop goes where the reference has the most edges, or the
        // picture itself without one; it is the whole of a small picture.
        const std::vector<uint8_t> referenceEdges =
            input.hasReference() ? edgeMask(input.reference, whole) : std::vector<uint8_t>();
        // Kept apart from referenceEdges, which stays empty without a reference: edges found in
        // the input place the crop but don't enter the error figures.
        const std::vector<uint8_t> cropEdges = input.hasReference() ? referenceEdges : edgeMask(input.picture, whole);
        const int cropSize = cropSizeOf(input, options);
        int cropX = 0, cropY = 0;
        // Chosen once per picture, so the tiles of all modes show the same spot and can be
        // compared.
        chooseCrop(cropEdges, whole, cropSize, cropX, cropY);
        const RGBAImage& comparison = input.hasReference() ? input.reference : input.picture;
        const std::string comparisonName = input.hasReference() ? "reference" : "input";
        run.sheetColumns.push_back(
            {input.name, comparisonName, cutOut(comparison, cropX, cropY, cropSize, cropSize, options.zoom)});
        // The page has its own magnification. Its crops are cut at 1 and handed over with this
        // zoom, while the contact sheet's are cut at options.zoom.
        const int zoom = pageZoom(cropSize, options.zoom);
        const std::string cropDirectory = pictureCropDirectory(index);
        CropColumn column;
        column.name = input.name;
        column.comparisonName = comparisonName;
        column.tileWidth = column.tileHeight = cropSize * zoom;
        column.comparison = writeCropPicture(cropsDirectory, cropDirectory, "comparison",
                                             cutOut(comparison, cropX, cropY, cropSize, cropSize, 1), zoom);

        AAManager manager(width, height);
        GLRenderTexture source(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
        GLRenderTexture target(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
        upload(source, input.picture);
        for (PictureModeResult& result : run.modes) {
            std::cerr << " " << result.name << std::flush;
            manager.mode = result.mode;
            // PPAA_TPXAA is applied several times to the same unchanged source, and what is read
            // back is the result of its last pass. The other modes need one pass.
            const int frames = result.mode == PPAA_TPXAA ? temporalPictureFrames : 1;
            for (int frame = 0; frame < frames; ++frame)
                applyOnce(manager, source, target);
            // The output and the intermediates must be taken before postMilliseconds, which
            // applies the mode many more times to the same manager and target.
            const RGBAImage output = RGBAImage::readBack(target);
            const std::vector<IntermediateImage> written =
                writeIntermediates(captureIntermediates(manager), input.name + "-" + result.name,
                                   shortenedText(input.name) + " " + result.name, intermediatesDirectory);
            result.intermediates.insert(result.intermediates.end(), written.begin(), written.end());

            PictureFigures figures;
            FlipMap flip;
            // Without a reference there is no error to add up, so just the pixel count is filled
            // in. The cast comes before the multiplication, so the product is computed as long
            // long and can't overflow int.
            if (input.hasReference()) {
                addError(figures.error, output, input.reference, whole, referenceEdges);
                flip = addFlip(figures.error, output, input.reference, whole, options.pixelsPerDegree);
            } else
                figures.error.pixels = static_cast<long long>(width) * height;
            addChange(figures.change, output, input.picture, input.hasReference() ? &referenceEdges : nullptr);
            figures.post = postMilliseconds(manager, source, target, options.timingFrames);
            result.loadAverage = loadAverage();

            result.sheetRow.crops.push_back(cutOut(output, cropX, cropY, cropSize, cropSize, options.zoom));
            const double cropError =
                input.hasReference()
                    ? cropEdgeError(output, input.reference, referenceEdges, whole, cropX, cropY, cropSize)
                    : 0.0;
            // This count is the tile's figure when there is no reference; with one, the crop's
            // edge error is shown instead.
            const int changed = changedPixelsIn(output, input.picture, cropX, cropY, cropSize);
            result.sheetRow.figures.push_back(input.hasReference() ? cropEdgeErrorText(cropError)
                                                                   : formatString("%d changed", changed));
            CropTile tile;
            tile.name = result.name;
            tile.crop = writeCropPicture(cropsDirectory, cropDirectory, result.name,
                                         cutOut(output, cropX, cropY, cropSize, cropSize, 1), zoom);
            tile.difference = writeCropPicture(cropsDirectory, cropDirectory, result.name + "-difference",
                                               differenceImage(output, comparison, cropX, cropY, cropSize), zoom);
            // The map is coloured as a whole and then cut at the crop's position. Without a
            // reference tile.flip keeps its initial value.
            if (input.hasReference())
                tile.flip = writeCropPicture(cropsDirectory, cropDirectory, result.name + "-flip",
                                             cutOut(magmaPicture(flip), cropX, cropY, cropSize, cropSize, 1), zoom);
            tile.figure = input.hasReference() ? cropEdgeErrorNote(cropError)
                                               : formatString("%d pixels changed in the crop", changed);
            column.tiles.push_back(tile);

            // Errors and changes are pooled, but the times are summed: medians of 0.5 ms and 1.5
            // ms give 2.0 ms, the cost of processing all pictures once, not a median over them.
            result.all.error.add(figures.error);
            result.all.change.add(figures.change);
            result.all.post.median += figures.post.median;
            result.all.post.low += figures.post.low;
            result.all.post.high += figures.post.high;
            result.pictures.push_back(figures);
        }
        run.cropColumns.push_back(column);
        std::cerr << formatString(", %.1f s\n", stopwatch.elapsedMicroseconds() / 1e6);
    }
    return run;
}
