/*
 * Turns finished results into the report's content, the CSV text, the contact sheet and the
 * figures for a comparison. sceneReportContent first checks the costs against the work each
 * configuration does, then either takes a verdict and a front or calls the timings unreliable, and
 * fills the chart and tables to match. Results are addressed by their position and their cells by
 * scene number, so the two kinds of index must not be mixed. At least one result has to exist.
 */
#include "measure/scenes/SceneReport.h"

#include <algorithm>
#include <cmath>

#include "measure/metrics/ImageOperations.h"
#include "measure/report/Csv.h"
#include "measure/scenes/FrameCapture.h"
#include "app/stuff.h"
#include "measure/run/InterleavedTiming.h"

// The order is a contract: errorHeader in addSceneTables and errorNames in sceneCsv name these
// five figures by position. A figure added or moved here has to be added or moved in both.
static std::vector<std::string> errorColumns(const CellFigures& figures, int decimals)
{
    return {figureText(figures.error.meanAbsolute(), decimals), figureText(figures.error.psnr(), decimals),
            figureText(figures.edgeError.meanAbsolute(), decimals), figureText(figures.edgeError.psnr(), decimals),
            figureText(figures.flicker.meanAbsolute(), decimals)};
}

// FLIP lies between 0 and 1 while the edge errors are in levels up to 255, so it needs finer
// steps: at two decimals 0.0312 and 0.0338 would both read 0.03.
static std::string flipColumn(const CellFigures& figures, int decimals)
{
    return figureText(figures.flipMean(), decimals + flipExtraDecimals);
}

// The chart's error figure of a cell, and its axis.
static double chartValue(const CellFigures& figures, ChartError error)
{
    return error == ChartError::flip ? figures.flipMean() : figures.edgeError.meanAbsolute();
}

static const char* chartAxis(ChartError error) { return error == ChartError::flip ? "mean FLIP" : "edge MAE (levels)"; }

static std::string chartFigureName(ChartError error) { return error == ChartError::flip ? "FLIP" : "edge error"; }

// Reads run.rounds, so the caller has to put the timing rounds into the RunInfo first, as
// sceneReport does.
std::string measuringConditions(const Options& options, const RunInfo& run)
{
    return formatString("Animation time %g, flicker over %d frames %.4g apart; cost the median of %d %s (%d "
                        "frames, every configuration in every round, shuffled by seed %llu) with the interquartile "
                        "range (IQR) of its frames; FLIP at %g pixels per degree.",
                        double(options.time), options.frames, double(frameStep), run.rounds.count,
                        run.rounds.count == 1 ? "round" : "rounds", options.timingFrames,
                        (unsigned long long)run.rounds.seed, options.pixelsPerDegree);
}

// Costs that the work rules out: a configuration doing all another does,
// and more, measured cheaper round by round. Then the page gives no cost
// verdict, only the exact edge errors.
static std::vector<std::string> unreliableTimings(const std::vector<ConfigurationResult>& results,
                                                  const std::vector<ImpossibleOrder>& impossible)
{
    std::vector<std::string> sentences = {
        "The timings are unreliable: no cost verdict from this run.",
        "A configuration that does all the work of another, and more, measured cheaper beyond the noise of the "
        "rounds; costs that contradict the work say the machine's load, not the configurations, decided them."};
    for (const ImpossibleOrder& pair : impossible) {
        const PairedDifference& difference = pair.difference;
        // The differences are containing minus contained, so a pair reported here has a negative
        // median and the signs are turned for the text. That also swaps the ends of the interval:
        // a median of -0.30 with low -0.45 and high -0.10 reads as 0.30 ms cheaper, 0.10 to 0.45.
        sentences.push_back(formatString("%s does all the work of %s and more, yet measured %.2f ms cheaper "
                                         "round by round (95 %% interval %.2f to %.2f ms cheaper).",
                                         results[pair.containing].label().c_str(),
                                         results[pair.contained].label().c_str(), -difference.median,
                                         -difference.high, -difference.low));
    }
    // Starts from the first result, so results must not be empty. The strict comparison keeps the
    // earlier of two equal errors: 2.0, 1.5, 1.5 gives position 1.
    size_t lowest = 0;
    for (size_t i = 1; i < results.size(); ++i)
        if (results[i].all.edgeError.meanAbsolute() < results[lowest].all.edgeError.meanAbsolute())
            lowest = i;
    sentences.push_back(formatString("Lowest edge error: %s (edge MAE %.2f); edge errors are exact whatever the "
                                     "load. Measure the costs again on a quieter machine or with more "
                                     "--timing-frames.",
                                     results[lowest].label().c_str(), results[lowest].all.edgeError.meanAbsolute()));
    return sentences;
}

// The front holds positions in results. It is empty when the timings were judged unreliable, and
// the front column is then blank in every row.
void addSceneTables(ReportContent& content, const std::vector<ConfigurationResult>& results,
                     const std::vector<size_t>& front, const Options& options)
{
    const std::vector<std::string> errorHeader = {"MAE", "PSNR dB", "edge MAE", "edge PSNR dB", "flicker"};

    ReportTable& pooled = content.pooled;
    pooled.caption = "All measured cells pooled, one row per distinct configuration";
    pooled.header = joined({"configuration", "settings", "front", "frame ms", "frame IQR", "post ms", "post IQR",
                            "draw ms", "load"},
                           joined(errorHeader, {"FLIP"}));
    // One flag per header column: the nine named above, five errors and FLIP make fifteen, the
    // first three of them text. Each row is built from the same parts in the same order, so a new
    // column needs a change in header, flags and row.
    pooled.numeric = {false, false, false, true, true, true, true, true, true, true, true, true, true, true, true};
    for (size_t i = 0; i < results.size(); ++i) {
        const ConfigurationResult& result = results[i];
        const FrameCost& cost = result.cost;
        const bool onFront = std::find(front.begin(), front.end(), i) != front.end();
        pooled.rows.push_back(joined(
            {result.label(), result.settings.shortName(), onFront ? "yes" : "", figureText(cost.frame.median, tableDecimals),
             rangeText(cost.frame, tableDecimals), figureText(cost.post.median, tableDecimals),
             rangeText(cost.post, tableDecimals), figureText(cost.draw.median, tableDecimals),
             figureText(cost.loadAverage, 1)},
            joined(errorColumns(result.all, tableDecimals), {flipColumn(result.all, tableDecimals)})));
    }

    // Builds one table of configurations against scenes from a single figure. The figure comes
    // through a plain function pointer, so the lambdas handed in below cannot capture anything.
    // Header, flags and rows each walk options.scenes and then add the pooled column, which keeps
    // them aligned.
    auto matrix = [&](const char* caption, double (*value)(const CellFigures&), int decimals) {
        ReportTable table;
        table.caption = caption;
        table.header = {"configuration"};
        table.numeric = {false};
        for (int scene : options.scenes) {
            table.header.push_back(sceneCells[scene].name);
            table.numeric.push_back(true);
        }
        table.header.push_back("all");
        table.numeric.push_back(true);
        // Holds for the errors shown here; a figure where higher is better, such as PSNR, could
        // not use this helper unchanged.
        table.lowestIsBest = true;
        for (const ConfigurationResult& result : results) {
            std::vector<std::string> row = {result.label()};
            // Cells are indexed by scene number: with scenes 1 and 4 measured, the second scene
            // column comes from cells[4], not cells[1].
            for (int scene : options.scenes)
                row.push_back(figureText(value(result.cells[size_t(scene)]), decimals));
            row.push_back(figureText(value(result.all), decimals));
            table.rows.push_back(row);
        }
        return table;
    };
    content.matrices = {matrix("Edge MAE per scene cell (lowest in bold)",
                               [](const CellFigures& figures) { return figures.edgeError.meanAbsolute(); },
                               tableDecimals),
                        matrix("Flicker per scene cell (lowest in bold)",
                               [](const CellFigures& figures) { return figures.flicker.meanAbsolute(); },
                               tableDecimals),
                        matrix("Mean FLIP per scene cell (lowest in bold)",
                               [](const CellFigures& figures) { return figures.flipMean(); },
                               tableDecimals + flipExtraDecimals)};

    ReportTable perCell;
    perCell.caption = "Each configuration per scene cell";
    perCell.header = joined({"configuration", "scene"}, joined(errorHeader, {"FLIP"}));
    perCell.numeric = {false, false, true, true, true, true, true, true};
    for (const ConfigurationResult& result : results)
        for (int scene : options.scenes)
            perCell.rows.push_back(joined({result.label(), sceneCells[scene].name},
                                          joined(errorColumns(result.cells[size_t(scene)], tableDecimals),
                                                 {flipColumn(result.cells[size_t(scene)], tableDecimals)})));

    // The cells and the reference are the same for every configuration.
    ReportTable cells;
    cells.caption = "The scene cells";
    cells.header = {"scene", "pixels", "edge pixels", "reference change"};
    cells.numeric = {false, true, true, true};
    for (int scene : options.scenes) {
        const CellFigures& figures = results.front().cells[size_t(scene)];
        // 1500 edge pixels of 60000 print as 2.5 %. A measured cell must have pixels, as their
        // count is the divisor.
        cells.rows.push_back({sceneCells[scene].name, std::to_string(figures.pixels),
                              figureText(100.0 * double(figures.edgePixels) / double(figures.pixels), 1) + " %",
                              figureText(figures.referenceChange.meanAbsolute(), tableDecimals)});
    }
    content.details = {perCell, cells};
}

// Unlike the tables, the CSV has rows for every name, also for those that share one measurement,
// so each configuration can be looked up by its own name. Two names with the same settings over
// three scenes give 2 x (3 + 1) = 8 rows, the extra one per name being the pooled cell.
std::string sceneCsv(const std::vector<ConfigurationResult>& results, const Options& options)
{
    using namespace csvColumn;
    CsvTable csv(sceneCsvColumns());
    for (const ConfigurationResult& result : results) {
        std::string sameSettingsText;
        for (const std::string& name : result.names)
            sameSettingsText += (sameSettingsText.empty() ? "" : " ") + name;
        const FrameCost& cost = result.cost;
        for (const std::string& name : result.names) {
            // Names not declared in this function, such as scene, settings or pixels, are column
            // names from csvColumn. The costs belong to the whole frame, so they repeat on each
            // cell's row; the errors and pixel counts are the cell's own.
            auto row = [&](const char* cell, const CellFigures& figures) {
                csv.addRow();
                csv.set(configuration, name);
                csv.set(scene, cell);
                csv.set(settings, result.settings.shortName());
                for (const auto& column : {std::make_pair(drawMs, &cost.draw), std::make_pair(postMs, &cost.post),
                                           std::make_pair(frameMs, &cost.frame)}) {
                    csv.set(column.first, figureText(column.second->median, csvDecimals));
                    csv.set(lowQuartileColumn(column.first), figureText(column.second->low, csvDecimals));
                    csv.set(highQuartileColumn(column.first), figureText(column.second->high, csvDecimals));
                }
                const std::vector<std::string> errors = errorColumns(figures, csvDecimals);
                // The loop below runs to errors.size(), so this array needs a name for each figure
                // of errorColumns, in the same order.
                const char* const errorNames[] = {mae, psnrDb, edgeMae, edgePsnrDb, flicker};
                for (size_t i = 0; i < errors.size(); ++i)
                    csv.set(errorNames[i], errors[i]);
                csv.set(pixels, std::to_string(figures.pixels));
                csv.set(edgePixels, std::to_string(figures.edgePixels));
                csv.set(referenceChange, figureText(figures.referenceChange.meanAbsolute(), csvDecimals));
                // A NaN load average leaves the field empty, which keeps it apart from a measured
                // 0.00.
                csv.set(loadAverage, std::isnan(cost.loadAverage) ? "" : figureText(cost.loadAverage, 2));
                csv.set(sameSettings, sameSettingsText);
                csv.set(flipMean, flipColumn(figures, csvDecimals));
            };
            for (int cell : options.scenes)
                row(sceneCells[cell].name, result.cells[size_t(cell)]);
            row("all", result.all);
        }
    }
    return csv.text();
}

// Panels and points pair by position: point 0 belongs to the frame cost panel, point 1 to the
// post-process panel and the rest to the scenes in the order of options.scenes. With scenes 1 and
// 4 an entry has four points, the last for scene 4. A panel added here needs its point at the same
// place in every entry.
ChartFigures sceneChartFigures(const std::vector<ConfigurationResult>& results, const Options& options)
{
    const ChartError error = options.chartError;
    ChartFigures chart;
    chart.panels.push_back(
        {"All cells: " + chartFigureName(error) + " against the whole frame's cost", "frame ms", chartAxis(error)});
    chart.panels.push_back({"All cells: " + chartFigureName(error) + " against the post-process cost",
                            "post-process ms", chartAxis(error)});
    // The position of the post-process spread in the list of costs that sceneComparison builds.
    chart.panels.back().cost = 1;
    for (int scene : options.scenes) {
        chart.panels.push_back({sceneCells[scene].name, "frame ms", chartAxis(error)});
        // The same name that sceneComparison uses as the key of this cell.
        chart.panels.back().cell = sceneCells[scene].name;
    }
    for (const ConfigurationResult& result : results) {
        const ComparisonSettings& settings = result.settings;
        ChartEntry entry{result.label(), settings.mode, settings.scaleX, settings.sampleCount, settings.sampleShading,
                         {}, {}};
        const double pooled = chartValue(result.all, error);
        entry.points.push_back({result.cost.frame, pooled});
        entry.points.push_back({result.cost.post, pooled});
        for (int scene : options.scenes)
            entry.points.push_back({result.cost.frame, chartValue(result.cells[size_t(scene)], error)});
        chart.entries.push_back(std::move(entry));
    }
    return chart;
}

// The error compared is the edge MAE, whichever chart error the options select.
std::vector<ComparedConfiguration> sceneComparison(const std::vector<ConfigurationResult>& results,
                                                   const Options& options)
{
    std::vector<ComparedConfiguration> compared;
    for (const ConfigurationResult& result : results) {
        ComparedConfiguration configuration{result.label(), result.names, {}};
        // The order is fixed: 0 is the whole frame, 1 the post-process. Every cell gets the same
        // two spreads, because cost is timed per frame and not per scene.
        const std::vector<Spread> costs = {result.cost.frame, result.cost.post};
        for (int scene : options.scenes)
            configuration.cells[sceneCells[scene].name] = {result.cells[size_t(scene)].edgeError.meanAbsolute(),
                                                           costs};
        // The cells are keyed by name, so a scene cell that was itself called "all" would be
        // overwritten here.
        configuration.cells["all"] = {result.all.edgeError.meanAbsolute(), costs};
        compared.push_back(configuration);
    }
    return compared;
}

// The steps depend on each other: the check against the work decides whether a verdict is taken,
// the verdict yields the front, and the tables mark that front.
ReportContent sceneReportContent(const std::vector<ConfigurationResult>& results, const Options& options,
                                 const RunInfo& run, const std::vector<CropColumn>& crops)
{
    ReportContent content;
    // Entries, work and rounds are filled in one loop, so a position in any of them is also a
    // position in results. The front column and unreliableTimings rely on that; leaving out a
    // result here would shift them.
    std::vector<VerdictEntry> entries;
    std::vector<ComparisonSettings> work;
    RoundTimings rounds;
    for (const ConfigurationResult& result : results) {
        entries.push_back(
            {result.label(), result.cost.frame, result.all.edgeError.meanAbsolute(), result.cost.frameRounds});
        work.push_back(result.settings);
        rounds.push_back(result.cost.frameRounds);
        content.frameTimes.push_back({result.label(), result.cost.frameTimes, result.cost.frame.median});
    }
    content.run = run;
    noteLoad(content.run, run.rounds.loads);
    content.conditions = measuringConditions(options, run);
    const std::vector<ImpossibleOrder> impossible = checkOrderAgainstWork(work, rounds);
    // Stays empty when an impossible order is found, which clears the marks in the table. The
    // chart's panels carry their own flag, cleared separately below.
    std::vector<size_t> front;
    if (impossible.empty())
        front = addVerdict(content, entries, " ms");
    else
        content.verdict = unreliableTimings(results, impossible);
    content.chart = sceneChartFigures(results, options);
    // No front where the costs can't be trusted.
    for (ChartPanel& panel : content.chart.panels)
        panel.front = panel.front && impossible.empty();
    content.chartNote =
        options.chartError == ChartError::flip
            ? formatString("Each point is one configuration: its mean LDR-FLIP against the reference (0 to 1, at %g "
                           "pixels per degree) over every measured cell against the median GL cost of its whole "
                           "frame; the front is the one of FLIP and cost. Lower is closer to the reference, further "
                           "left is cheaper.",
                           options.pixelsPerDegree)
            : "Each point is one configuration: its edge MAE (error on the reference's edge pixels, 0\u2013255 "
              "levels) over every measured cell against the median GL cost of its whole frame. Lower is closer to "
              "the reference, further left is cheaper.";
    content.pixelsPerDegree = options.pixelsPerDegree;
    content.figuresNote = "MAE and PSNR against the reference over the whole cell and on edge pixels; flicker is "
                          "the frame-to-frame change the scene's motion does not explain; FLIP the mean LDR-FLIP "
                          "against the reference (0: indistinguishable, 1: green against blue); frame, post-process "
                          "and draw cost in ms, the median of the timing rounds with the interquartile range of the "
                          "timed frames, and the machine's load average over the rounds. The CSV has two more "
                          "decimals.";
    // The magnification comes from pageZoom, as it did when the crops were written, so the note
    // agrees with the pictures.
    content.cropNote = formatString("%d-pixel crops, each where its cell's reference has the most edge pixels, "
                                    "magnified %dx without filtering: the reference's once, then for every "
                                    "configuration its crop, its difference from the reference's, its FLIP map and "
                                    "its motion.",
                                    options.cropSize, pageZoom(options.cropSize, options.zoom));
    addSceneTables(content, results, front, options);
    // Each tile under every name of its configuration, which later ones with
    // the same settings joined after its crops were written.
    content.crops = crops;
    // Here scene is a position, not a scene number: both lists of crops follow options.scenes.
    // With scenes 1 and 4 measured they have entries 0 and 1.
    for (const ConfigurationResult& result : results)
        for (size_t scene = 0; scene < content.crops.size(); ++scene) {
            CropTile tile = result.crops[scene];
            tile.name = result.label();
            content.crops[scene].tiles.push_back(tile);
        }
    return content;
}

// Used by both sceneSheet and sceneSheetSize, so that the size is worked out for the title that is
// drawn.
static const char* const sceneSheetTitle = "Reference crops on top, each configuration's under them with its edge MAE";

// The columns and each row's crops and figures walk options.scenes in the same order, so entry i
// of a row belongs to column i. The reference's crop place serves every picture, which makes the
// tiles of a column show the same pixels.
SheetContent sceneSheet(const ReferenceSequence& reference, const std::vector<ConfigurationResult>& results,
                        const Options& options)
{
    const int crop = options.cropSize;
    const RGBAImage& referenceFrame = reference.frames[0];
    std::vector<SheetColumn> columns;
    for (int scene : options.scenes) {
        const CropPlace& place = reference.crops[size_t(scene)];
        columns.push_back(
            {sceneCells[scene].name, "reference", cutOut(referenceFrame, place.x, place.y, crop, crop, options.zoom)});
    }
    std::vector<SheetRow> rows;
    for (const ConfigurationResult& result : results) {
        SheetRow row;
        row.name = result.label();
        for (int scene : options.scenes) {
            const CropPlace& place = reference.crops[size_t(scene)];
            row.crops.push_back(cutOut(result.measuredFrame, place.x, place.y, crop, crop, options.zoom));
            row.figures.push_back(cropEdgeErrorText(cropEdgeError(result.measuredFrame, referenceFrame,
                                                                  reference.edges[size_t(scene)], sceneCells[scene],
                                                                  place.x, place.y, crop)));
        }
        rows.push_back(std::move(row));
    }
    return {sceneSheetTitle, columns, rows};
}

// Works from the options alone, so it needs no measurement. It counts a row for each requested
// configuration, as it cannot tell which will come to the same settings: three configurations, two
// of them alike, are sized as three rows, while sceneSheet makes two.
void sceneSheetSize(const Options& options, int& width, int& height)
{
    // Has to match the enlarged cut-outs in sceneSheet, which use options.zoom directly and not
    // pageZoom: a 64 pixel crop at zoom 3 takes 192 pixels each way.
    const int tile = options.cropSize * options.zoom;
    std::vector<SheetShape> columns;
    for (int scene : options.scenes)
        columns.push_back({sceneCells[scene].name, "reference", tile, tile});
    std::vector<std::string> rowNames;
    for (const Configuration* configuration : options.configurations)
        rowNames.push_back(configuration->name);
    sheetSize(sceneSheetTitle, columns, rowNames, "no edges", width, height);
}
