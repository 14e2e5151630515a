#include "measure/pictures/PictureReport.h"

#include <algorithm>
#include <cmath>

#include "measure/report/Csv.h"
#include "measure/report/TextStamps.h"
#include "app/stuff.h"

namespace {

const char* const noFigure = "-";

// MAE, PSNR, edge MAE, edge PSNR and flat pixels moved: `empty` in every
// place when there is no reference.
std::vector<std::string> errorColumns(const PictureFigures& figures, bool reference, int decimals,
                                      const std::string& empty)
{
    if (!reference)
        return std::vector<std::string>(5, empty);
    const CellFigures& error = figures.error;
    return {figureText(error.error.meanAbsolute(), decimals), figureText(error.error.psnr(), decimals),
            figureText(error.edgeError.meanAbsolute(), decimals), figureText(error.edgeError.psnr(), decimals),
            std::to_string(figures.change.flatPixelsMoved)};
}

std::vector<std::string> changeColumns(const PictureFigures& figures, int decimals)
{
    return {std::to_string(figures.change.changedPixels), figureText(figures.change.change.meanAbsolute(), decimals)};
}

const std::vector<std::string> figureHeader = {"MAE",          "PSNR dB",        "edge MAE",   "edge PSNR dB",
                                               "flat pixels moved", "changed pixels", "mean change"};

}  // namespace

bool anyReference(const std::vector<PictureInput>& pictures)
{
    for (const PictureInput& input : pictures)
        if (input.hasReference())
            return true;
    return false;
}

std::string pictureConditions(const Options& options)
{
    return formatString("Each picture through the post-process stage at its own size, TPXAA over %d frames of it "
                        "(the last measured); cost the median of %d frames of AAManager::apply with its "
                        "interquartile range (IQR).",
                        temporalPictureFrames, options.timingFrames);
}

void addPictureTables(ReportContent& content, const std::vector<PictureInput>& pictures, const PictureRun& run,
                      const std::vector<size_t>& front)
{
    const bool pooledReference = anyReference(pictures);
    ReportTable& pooled = content.pooled;
    pooled.caption = "All pictures pooled (cost: every picture once)";
    pooled.header = joined({"configuration", "front", "post ms", "post IQR", "load"}, figureHeader);
    pooled.numeric = {false, false, true, true, true, true, true, true, true, true, true, true};
    for (size_t i = 0; i < run.modes.size(); ++i) {
        const PictureModeResult& mode = run.modes[i];
        const bool onFront = std::find(front.begin(), front.end(), i) != front.end();
        pooled.rows.push_back(joined(joined({mode.name, onFront ? "yes" : "",
                                             figureText(mode.all.post.median, tableDecimals),
                                             rangeText(mode.all.post, tableDecimals), figureText(mode.loadAverage, 1)},
                                            errorColumns(mode.all, pooledReference, tableDecimals, noFigure)),
                                     changeColumns(mode.all, tableDecimals)));
    }

    auto matrix = [&](const char* caption, bool lowestIsBest, bool needsReference,
                      std::string (*value)(const PictureFigures&)) {
        ReportTable table;
        table.caption = caption;
        table.header = {"configuration"};
        table.numeric = {false};
        for (const PictureInput& input : pictures) {
            table.header.push_back(input.name);
            table.numeric.push_back(true);
        }
        table.header.push_back("all");
        table.numeric.push_back(true);
        table.lowestIsBest = lowestIsBest;
        for (const PictureModeResult& mode : run.modes) {
            std::vector<std::string> row = {mode.name};
            for (size_t i = 0; i < pictures.size(); ++i)
                row.push_back(!needsReference || pictures[i].hasReference() ? value(mode.pictures[i]) : noFigure);
            row.push_back(value(mode.all));
            table.rows.push_back(row);
        }
        return table;
    };
    auto edgeError = [](const PictureFigures& f) {
        return figureText(f.error.edgeError.meanAbsolute(), tableDecimals);
    };
    if (pooledReference)
        content.matrices.push_back(matrix("Edge MAE per picture (lowest in bold)", true, true, edgeError));
    content.matrices.push_back(matrix("Changed pixels per picture", false, false, [](const PictureFigures& f) {
        return std::to_string(f.change.changedPixels);
    }));

    ReportTable perPicture;
    perPicture.caption = "Each configuration per picture";
    perPicture.header = joined({"configuration", "picture", "post ms", "post IQR"}, figureHeader);
    perPicture.numeric = {false, false, true, true, true, true, true, true, true, true, true};
    for (const PictureModeResult& mode : run.modes)
        for (size_t i = 0; i < pictures.size(); ++i) {
            const PictureFigures& figures = mode.pictures[i];
            perPicture.rows.push_back(joined(joined({mode.name, pictures[i].name,
                                                     figureText(figures.post.median, tableDecimals),
                                                     rangeText(figures.post, tableDecimals)},
                                                    errorColumns(figures, pictures[i].hasReference(), tableDecimals,
                                                                 noFigure)),
                                             changeColumns(figures, tableDecimals)));
        }

    ReportTable inputs;
    inputs.caption = "The pictures";
    inputs.header = {"picture", "file", "size", "reference", "edge pixels"};
    inputs.numeric = {false, false, true, false, true};
    for (size_t i = 0; i < pictures.size(); ++i) {
        const PictureInput& input = pictures[i];
        const CellFigures& error = run.modes.front().pictures[i].error;
        inputs.rows.push_back(
            {input.name, input.path, formatString("%dx%d", input.picture.width, input.picture.height),
             input.hasReference() ? input.referencePath : "none",
             input.hasReference()
                 ? figureText(100.0 * double(error.edgePixels) / double(error.pixels), 1) + " %"
                 : noFigure});
    }
    content.details = {perPicture, inputs};
}

std::string pictureCsv(const std::vector<PictureInput>& pictures, const PictureRun& run)
{
    using namespace csvColumn;
    const bool pooledReference = anyReference(pictures);
    CsvTable csv(pictureCsvColumns());
    for (const PictureModeResult& mode : run.modes) {
        auto row = [&](const std::string& cell, const PictureFigures& figures, bool reference) {
            csv.addRow();
            csv.set(configuration, mode.name);
            csv.set(scene, cell);
            csv.set(postMs, figureText(figures.post.median, csvDecimals));
            const std::vector<std::string> values =
                joined(errorColumns(figures, reference, csvDecimals, ""), changeColumns(figures, csvDecimals));
            const char* const valueNames[] = {mae, psnrDb, edgeMae, edgePsnrDb, flatPixelsMoved, changedPixels,
                                              meanChange};
            for (size_t i = 0; i < values.size(); ++i)
                csv.set(valueNames[i], values[i]);
            csv.set(pixels, std::to_string(figures.error.pixels));
            csv.set(edgePixels, reference ? std::to_string(figures.error.edgePixels) : "");
            csv.set(lowQuartileColumn(postMs), figureText(figures.post.low, csvDecimals));
            csv.set(highQuartileColumn(postMs), figureText(figures.post.high, csvDecimals));
            csv.set(loadAverage, std::isnan(mode.loadAverage) ? "" : figureText(mode.loadAverage, 2));
        };
        for (size_t i = 0; i < pictures.size(); ++i) {
            row(pictures[i].name, mode.pictures[i], pictures[i].hasReference());
            csv.set(width, std::to_string(pictures[i].picture.width));
            csv.set(height, std::to_string(pictures[i].picture.height));
        }
        row("all", mode.all, pooledReference);  // no size of its own: both fields empty
    }
    return csv.text();
}

ChartFigures pictureChartFigures(const std::vector<PictureInput>& pictures, const PictureRun& run)
{
    auto figureOf = [](bool reference) { return reference ? "edge MAE (levels)" : "mean change (levels)"; };
    auto value = [](const PictureFigures& figures, bool reference) {
        return reference ? figures.error.edgeError.meanAbsolute() : figures.change.change.meanAbsolute();
    };
    const bool pooledReference = anyReference(pictures);
    ChartFigures chart;
    chart.panels.push_back({std::string("All pictures: ") + (pooledReference ? "edge error" : "change") +
                                " against post-process cost (every picture once)",
                            "post-process ms", figureOf(pooledReference), pooledReference});
    for (const PictureInput& input : pictures)
        chart.panels.push_back({shortenedText(input.name), "post-process ms", figureOf(input.hasReference()),
                                input.hasReference()});
    for (const PictureModeResult& mode : run.modes) {
        ChartEntry entry;
        entry.name = mode.name;
        entry.mode = mode.mode;
        entry.points.push_back({mode.all.post, value(mode.all, pooledReference)});
        for (size_t i = 0; i < pictures.size(); ++i)
            entry.points.push_back({mode.pictures[i].post, value(mode.pictures[i], pictures[i].hasReference())});
        chart.entries.push_back(std::move(entry));
    }
    return chart;
}

std::vector<ComparedConfiguration> pictureComparison(const std::vector<PictureInput>& pictures,
                                                     const PictureRun& run)
{
    auto edgeError = [](const PictureFigures& figures, bool reference) {
        return reference ? figures.error.edgeError.meanAbsolute() : NAN;
    };
    std::vector<ComparedConfiguration> compared;
    for (const PictureModeResult& mode : run.modes) {
        ComparedConfiguration configuration{mode.name, {mode.name}, {}};
        for (size_t i = 0; i < pictures.size(); ++i)
            configuration.cells[pictures[i].name] = {edgeError(mode.pictures[i], pictures[i].hasReference()),
                                                     {mode.pictures[i].post}};
        configuration.cells["all"] = {edgeError(mode.all, anyReference(pictures)), {mode.all.post}};
        compared.push_back(configuration);
    }
    return compared;
}

ReportContent pictureReportContent(const std::vector<PictureInput>& pictures, const PictureRun& measured,
                                   const Options& options, const RunInfo& run)
{
    ReportContent content;
    std::vector<double> loads;
    std::vector<VerdictEntry> entries;
    for (const PictureModeResult& mode : measured.modes) {
        loads.push_back(mode.loadAverage);
        entries.push_back({mode.name, mode.all.post, mode.all.error.edgeError.meanAbsolute()});
    }
    content.run = run;
    noteLoad(content.run, loads);
    content.conditions = pictureConditions(options);
    std::vector<size_t> front;
    if (anyReference(pictures))
        front = addVerdict(content, entries, " ms post-process");
    else
        content.verdict = {"No picture has a reference, so no mode can be called closest: the chart and the tables "
                           "show how much each one changed the pictures, and what it cost."};
    content.chart = pictureChartFigures(pictures, measured);
    content.chartNote = "Each point is one post-process mode: its edge MAE (error on the reference's edge pixels, "
                        "0\u2013255 levels; for a picture without a reference, how much it changed the picture on "
                        "average) against its median GL cost at the picture's size. Lower is closer to the "
                        "reference, further left is cheaper.";
    content.figuresNote = "MAE and PSNR against the reference over the whole picture and on the reference's edge "
                          "pixels; flat pixels moved: pixels off those edges that the mode changed. Changed pixels "
                          "and mean change: how much the mode changed the input, all a picture without a reference "
                          "has. Cost in ms with the interquartile range of the timed frames. The CSV has two more "
                          "decimals.";
    content.cropNote = formatString("%d-pixel crops (no larger than the picture's shorter side), each where its "
                                    "picture's reference, or the picture itself without one, has the most edge "
                                    "pixels, magnified %dx without filtering: the reference's (or the input's) once, "
                                    "then for every mode its crop and its difference from that.",
                                    options.cropSize, pageZoom(options.cropSize, options.zoom));
    addPictureTables(content, pictures, measured, front);
    content.crops = measured.cropColumns;
    for (const PictureModeResult& mode : measured.modes)
        content.intermediates.insert(content.intermediates.end(), mode.intermediates.begin(), mode.intermediates.end());

    return content;
}
