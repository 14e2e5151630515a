#include "measure/pictures/PictureMeasurement.h"

#include <algorithm>
#include <iostream>

#include "measure/run/GpuTimer.h"
#include "measure/metrics/ImageOperations.h"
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
    sheetSize(pictureSheetTitle, columns, rowNames,
              formatString("%d changed", options.cropSize * options.cropSize), width, height);
}

std::string pictureCropDirectory(size_t index) { return "picture-" + std::to_string(index + 1); }

namespace {

// The crop of a picture: size x size with its lower-left corner at (x, y).
struct PictureCrop {
    int x = 0, y = 0, size = 0;
};

SceneCell wholePicture(const PictureInput& input)
{
    return {input.name.c_str(), 0, 0, input.picture.width, input.picture.height};
}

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
    chooseCrop(input.hasReference() ? referenceEdges : edgeMask(input.picture, whole), whole, crop.size, crop.x,
               crop.y);
    return crop;
}

// One mode run on the picture, its images taken before the timing runs it again.
struct ModeOutput {
    RGBAImage output;
    std::vector<CapturedIntermediate> intermediates;
    PictureFigures figures;
    double loadAverage = 0.0;
};

ModeOutput measureMode(AAManager& manager, GLRenderTexture& source, GLRenderTexture& target, PPAAMode mode,
                       const PictureInput& input, const std::vector<uint8_t>& referenceEdges, int timingFrames)
{
    manager.mode = mode;
    const int frames = mode == PPAA_TPXAA ? temporalPictureFrames : 1;
    for (int frame = 0; frame < frames; ++frame)
        applyOnce(manager, source, target);
    ModeOutput measured;
    measured.output = RGBAImage::readBack(target);
    measured.intermediates = captureIntermediates(manager);

    PictureFigures& figures = measured.figures;
    if (input.hasReference())
        addError(figures.error, measured.output, input.reference, wholePicture(input), referenceEdges);
    else
        figures.error.pixels = static_cast<long long>(input.picture.width) * input.picture.height;
    addChange(figures.change, measured.output, input.picture, input.hasReference() ? &referenceEdges : nullptr);
    figures.post = postMilliseconds(manager, source, target, timingFrames);
    measured.loadAverage = loadAverage();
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
    column.comparison = writeCropPicture(cropsDirectory, cropDirectory, "comparison",
                                         cutOut(comparisonOf(input), crop.x, crop.y, crop.size, crop.size, 1), zoom);
    return column;
}

// The mode's tiles of the picture: its intermediate images, its crop and
// difference on the page, its crop and figure on the sheet.
void writeModeTiles(PictureModeResult& result, CropColumn& column, const ModeOutput& measured,
                    const PictureInput& input, const std::vector<uint8_t>& referenceEdges, const PictureCrop& crop,
                    const Options& options, const std::string& intermediatesDirectory,
                    const std::string& cropsDirectory, const std::string& cropDirectory)
{
    const std::vector<IntermediateImage> written =
        writeIntermediates(measured.intermediates, input.name + "-" + result.name,
                           shortenedText(input.name) + " " + result.name, intermediatesDirectory);
    result.intermediates.insert(result.intermediates.end(), written.begin(), written.end());

    const RGBAImage& output = measured.output;
    result.sheetRow.crops.push_back(cutOut(output, crop.x, crop.y, crop.size, crop.size, options.zoom));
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
    tile.figure = input.hasReference() ? cropEdgeErrorNote(cropError)
                                       : formatString("%d pixels changed in the crop", changed);
    column.tiles.push_back(tile);
}

// The picture's figures into the mode's pooled ones and its list.
void addPicture(PictureModeResult& result, const PictureFigures& figures)
{
    result.all.error.add(figures.error);
    result.all.change.add(figures.change);
    result.all.post.median += figures.post.median;
    result.all.post.low += figures.post.low;
    result.all.post.high += figures.post.high;
    result.pictures.push_back(figures);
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
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Timer stopwatch;
        const PictureInput& input = pictures[index];
        const int width = input.picture.width, height = input.picture.height;
        std::cerr << formatString("jaglens-measure: [%zu/%zu] ", index + 1, pictures.size()) << input.name
                  << formatString(" (%dx%d, ", width, height) << (input.hasReference() ? "with" : "no")
                  << " reference):";

        const std::vector<uint8_t> referenceEdges =
            input.hasReference() ? edgeMask(input.reference, wholePicture(input)) : std::vector<uint8_t>();
        const PictureCrop crop = choosePictureCrop(input, referenceEdges, options);
        run.sheetColumns.push_back({input.name, comparisonNameOf(input),
                                    cutOut(comparisonOf(input), crop.x, crop.y, crop.size, crop.size, options.zoom)});
        const std::string cropDirectory = pictureCropDirectory(index);
        CropColumn column = comparisonTile(input, crop, options, cropsDirectory, cropDirectory);

        AAManager manager(width, height);
        GLRenderTexture source(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
        GLRenderTexture target(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
        upload(source, input.picture);
        for (PictureModeResult& result : run.modes) {
            std::cerr << " " << result.name << std::flush;
            const ModeOutput measured =
                measureMode(manager, source, target, result.mode, input, referenceEdges, options.timingFrames);
            result.loadAverage = measured.loadAverage;
            writeModeTiles(result, column, measured, input, referenceEdges, crop, options, intermediatesDirectory,
                           cropsDirectory, cropDirectory);
            addPicture(result, measured.figures);
        }
        run.cropColumns.push_back(column);
        std::cerr << formatString(", %.1f s\n", stopwatch.elapsedMicroseconds() / 1e6);
    }
    return run;
}
