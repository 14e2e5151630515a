/*
 * Turns the measured figures of a picture run into report content, CSV text, chart figures and the
 * cells a baseline is compared with. pictureReportContent drives the report: it judges the pooled
 * figures first, because the pooled table marks the front found there, and then adds verdicts per
 * picture, chart, notes, tables, crops and intermediate images. Throughout, a mode's figures at
 * index i belong to the picture at index i, so both lists must keep the same order and length.
 * Whether a reference exists, per picture or through anyReference for the pool, decides which
 * figures are shown.
 */
#include "measure/pictures/PictureReport.h"

#include <algorithm>
#include <cctype>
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
    // The number of blanks must equal the number of figures returned below, or the columns after
    // them would shift under the wrong headings.
    if (!reference)
        return std::vector<std::string>(5, empty);
    // The last of the five is a figure of change, but it stands here because it counts pixels off
    // the reference's edges and so means nothing without a reference.
    const CellFigures& error = figures.error;
    return {figureText(error.error.meanAbsolute(), decimals), figureText(error.error.psnr(), decimals),
            figureText(error.edgeError.meanAbsolute(), decimals), figureText(error.edgeError.psnr(), decimals),
            std::to_string(figures.change.flatPixelsMoved)};
}

// Mean FLIP against the reference, `empty` without one.
std::string flipColumn(const PictureFigures& figures, bool reference, int decimals, const std::string& empty)
{
    // FLIP runs from 0 to 1 where an MAE can reach 255 levels, so it gets flipExtraDecimals on top
    // of the caller's decimals; otherwise small differences between modes would round away.
    return reference ? figureText(figures.error.flipMean(), decimals + flipExtraDecimals) : empty;
}

// Takes no reference flag: these two figures compare the output with the input picture, so every
// picture has them.
std::vector<std::string> changeColumns(const PictureFigures& figures, int decimals)
{
    return {std::to_string(figures.change.changedPixels), figureText(figures.change.change.meanAbsolute(), decimals)};
}

// Headings for errorColumns followed by changeColumns, five and two, in that order. A figure added
// to either function needs its heading here, its flag in the `numeric` lists of the tables and its
// name in valueNames of pictureCsv. FLIP is not in the list because the tables append it as their
// last column.
const std::vector<std::string> figureHeader = {"MAE",          "PSNR dB",        "edge MAE",   "edge PSNR dB",
                                               "flat pixels moved", "changed pixels", "mean change"};

}  // namespace

// An empty list gives false, the same as pictures that all lack a reference.
bool anyReference(const std::vector<PictureInput>& pictures)
{
    for (const PictureInput& input : pictures)
        if (input.hasReference())
            return true;
    return false;
}

std::string pictureConditions(const Options& options, const TimingRounds& rounds)
{
    // The seed is cast because %llu takes exactly an unsigned long long, whatever integer type the
    // seed has.
    return formatString("Each picture through the post-process stage at its own size, TPXAA over %d frames of it "
                        "(the last measured); cost the median of %d %s per picture (%d frames of "
                        "AAManager::apply, every mode in every round, shuffled by seed %llu) with the "
                        "interquartile range (IQR) of its frames, FLIP at %g pixels per degree.",
                        temporalPictureFrames, rounds.count, rounds.count == 1 ? "round" : "rounds",
                        options.timingFrames, (unsigned long long)rounds.seed, options.pixelsPerDegree);
}

void addPictureTables(ReportContent& content, const std::vector<PictureInput>& pictures, const PictureRun& run,
                      const std::vector<size_t>& front)
{
    // The pooled row shows error figures as soon as one picture has a reference; the rows of
    // single pictures ask their own picture instead.
    const bool pooledReference = anyReference(pictures);
    ReportTable& pooled = content.pooled;
    pooled.caption = "All pictures pooled (cost: every picture once)";
    pooled.header = joined({"configuration", "front", "post ms", "post IQR", "load"}, joined(figureHeader, {"FLIP"}));
    // One flag per heading: 5 of this table's own, 7 from figureHeader and FLIP make 13, of which
    // the first two hold text.
    pooled.numeric = {false, false, true, true, true, true, true, true, true, true, true, true, true};
    for (size_t i = 0; i < run.modes.size(); ++i) {
        const PictureModeResult& mode = run.modes[i];
        // `front` holds indices into run.modes, not names, so the modes must not be reordered
        // between the verdict and this table.
        const bool onFront = std::find(front.begin(), front.end(), i) != front.end();
        // The nesting only concatenates: name to load, then the five error figures, the two
        // changes and FLIP, the order of the header above.
        pooled.rows.push_back(joined(joined({mode.name, onFront ? "yes" : "",
                                             figureText(mode.all.post.median, tableDecimals),
                                             rangeText(mode.all.post, tableDecimals), figureText(mode.loadAverage, 1)},
                                            errorColumns(mode.all, pooledReference, tableDecimals, noFigure)),
                                     joined(changeColumns(mode.all, tableDecimals),
                                            {flipColumn(mode.all, pooledReference, tableDecimals, noFigure)})));
    }

    // Builds one table of modes against pictures. `value` is a plain function pointer, so the
    // lambdas handed in can't capture anything; whatever they need must come from the figures or
    // from constants.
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
            // The condition reads (!needsReference || hasReference) ? value : noFigure, as ||
            // binds tighter than ?:. A picture without a reference thus still gets its value in a
            // matrix that needs none, such as changed pixels.
            for (size_t i = 0; i < pictures.size(); ++i)
                row.push_back(!needsReference || pictures[i].hasReference() ? value(mode.pictures[i]) : noFigure);
            // The pooled value is taken without asking for a reference, so a matrix that needs one
            // may only be built when some picture has one.
            row.push_back(value(mode.all));
            table.rows.push_back(row);
        }
        return table;
    };
    auto edgeError = [](const PictureFigures& f) {
        return figureText(f.error.edgeError.meanAbsolute(), tableDecimals);
    };
    // Without this condition both matrices would show "-" for every picture and, under "all", an
    // error pooled over no picture.
    if (pooledReference) {
        content.matrices.push_back(matrix("Edge MAE per picture (lowest in bold)", true, true, edgeError));
        // Passing true is right here: matrix calls this only for pictures with a reference and for
        // the pool, which has one inside this branch.
        content.matrices.push_back(
            matrix("Mean FLIP per picture (lowest in bold)", true, true,
                   [](const PictureFigures& f) { return flipColumn(f, true, tableDecimals, ""); }));
    }
    // No lowest value is marked: a small count says that the mode changed little, not that its
    // result is closer to anything.
    content.matrices.push_back(matrix("Changed pixels per picture", false, false, [](const PictureFigures& f) {
        return std::to_string(f.change.changedPixels);
    }));

    ReportTable perPicture;
    perPicture.caption = "Each configuration per picture";
    perPicture.header = joined({"configuration", "picture", "post ms", "post IQR"}, joined(figureHeader, {"FLIP"}));
    // Twelve flags for 4 + 7 + 1 headings, two of them text; the load average is left out because
    // it is kept per mode, not per picture.
    perPicture.numeric = {false, false, true, true, true, true, true, true, true, true, true, true};
    for (const PictureModeResult& mode : run.modes)
        for (size_t i = 0; i < pictures.size(); ++i) {
            const PictureFigures& figures = mode.pictures[i];
            perPicture.rows.push_back(joined(joined({mode.name, pictures[i].name,
                                                     figureText(figures.post.median, tableDecimals),
                                                     rangeText(figures.post, tableDecimals)},
                                                    errorColumns(figures, pictures[i].hasReference(), tableDecimals,
                                                                 noFigure)),
                                             joined(changeColumns(figures, tableDecimals),
                                                    {flipColumn(figures, pictures[i].hasReference(), tableDecimals,
                                                                noFigure)})));
        }

    ReportTable inputs;
    inputs.caption = "The pictures";
    inputs.header = {"picture", "file", "size", "reference", "edge pixels"};
    inputs.numeric = {false, false, true, false, true};
    for (size_t i = 0; i < pictures.size(); ++i) {
        const PictureInput& input = pictures[i];
        // The edge count describes the reference and not a mode's output, so the first mode's
        // figures serve for all. The run must hold at least one mode for front() to be valid.
        const CellFigures& error = run.modes.front().pictures[i].error;
        // The edge pixels are given as a share of the picture: 20736 of the 2073600 pixels of a
        // 1920x1080 picture make 1 %. The division is done only with a reference, since the edges
        // are the reference's.
        inputs.rows.push_back(
            {input.name, input.path, formatString("%dx%d", input.width, input.height),
             input.hasReference() ? input.referencePath : "none",
             input.hasReference()
                 ? figureText(100.0 * double(error.edgePixels) / double(error.pixels), 1) + " %"
                 : noFigure});
    }
    // This replaces the details instead of adding to them, so whatever else belongs there, such as
    // the table compareWithBaseline appends, has to come after this call.
    content.details = {perPicture, inputs};
}

std::string pictureCsv(const std::vector<PictureInput>& pictures, const PictureRun& run)
{
    using namespace csvColumn;
    const bool pooledReference = anyReference(pictures);
    CsvTable csv(pictureCsvColumns());
    for (const PictureModeResult& mode : run.modes) {
        // Adds one row and fills what pictures and the pool have in common. `cell` is the
        // picture's name or "all", and the reference flag decides between error figures and empty
        // fields.
        auto row = [&](const std::string& cell, const PictureFigures& figures, bool reference) {
            csv.addRow();
            csv.set(configuration, mode.name);
            csv.set(scene, cell);
            csv.set(postMs, figureText(figures.post.median, csvDecimals));
            // Empty strings instead of "-" keep the numeric columns parseable; readBaseline takes
            // an empty edge MAE or FLIP mean as "none" and would refuse a dash.
            const std::vector<std::string> values =
                joined(errorColumns(figures, reference, csvDecimals, ""), changeColumns(figures, csvDecimals));
            // These names are matched by position with the seven values joined above, so they have
            // to follow the order of errorColumns and then changeColumns.
            const char* const valueNames[] = {mae, psnrDb, edgeMae, edgePsnrDb, flatPixelsMoved, changedPixels,
                                              meanChange};
            for (size_t i = 0; i < values.size(); ++i)
                csv.set(valueNames[i], values[i]);
            csv.set(pixels, std::to_string(figures.error.pixels));
            // The picture's pixel count is there in any case, while edge pixels exist only where a
            // reference supplies the edges.
            csv.set(edgePixels, reference ? std::to_string(figures.error.edgePixels) : "");
            csv.set(lowQuartileColumn(postMs), figureText(figures.post.low, csvDecimals));
            csv.set(highQuartileColumn(postMs), figureText(figures.post.high, csvDecimals));
            // The load average is NaN where none was to be had; an empty field keeps "nan" out of
            // the CSV.
            csv.set(loadAverage, std::isnan(mode.loadAverage) ? "" : figureText(mode.loadAverage, 2));
            csv.set(flipMean, flipColumn(figures, reference, csvDecimals, ""));
        };
        for (size_t i = 0; i < pictures.size(); ++i) {
            // The row has to be added first: the width and height set afterwards go into the row
            // that addRow has just begun.
            row(pictures[i].name, mode.pictures[i], pictures[i].hasReference());
            csv.set(width, std::to_string(pictures[i].width));
            csv.set(height, std::to_string(pictures[i].height));
        }
        row("all", mode.all, pooledReference);  // no size of its own: both fields empty
    }
    return csv.text();
}

ChartFigures pictureChartFigures(const std::vector<PictureInput>& pictures, const PictureRun& run, ChartError error)
{
    const bool flip = error == ChartError::flip;
    // Label of a panel's error axis. It makes the same choice as `value` below, and the two must
    // stay in step, or a panel would show one figure under the name of another.
    auto figureOf = [flip](bool reference) {
        return reference ? (flip ? "mean FLIP" : "edge MAE (levels)") : "mean change (levels)";
    };
    auto value = [flip](const PictureFigures& figures, bool reference) {
        return reference ? (flip ? figures.error.flipMean() : figures.error.edgeError.meanAbsolute())
                         : figures.change.change.meanAbsolute();
    };
    const bool pooledReference = anyReference(pictures);
    ChartFigures chart;
    const std::string pooledFigure = pooledReference ? (flip ? "FLIP" : "edge error") : "change";
    // Panel 0 is the pool and panel i + 1 is picture i. Every entry's points below are pushed in
    // the same order, as a point finds its panel by position.
    chart.panels.push_back({"All pictures: " + pooledFigure + " against post-process cost (every picture once)",
                            "post-process ms", figureOf(pooledReference), pooledReference});
    for (const PictureInput& input : pictures) {
        chart.panels.push_back({shortenedText(input.name), "post-process ms", figureOf(input.hasReference()),
                                input.hasReference()});
        // The title may be shortened, so the full name is kept as the cell.
        chart.panels.back().cell = input.name;
    }
    for (const PictureModeResult& mode : run.modes) {
        ChartEntry entry;
        entry.name = mode.name;
        entry.mode = mode.mode;
        entry.points.push_back({mode.all.post, value(mode.all, pooledReference)});
        // A mode gets a point in every panel, also for pictures without a reference, where its
        // height is the mean change.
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
        // NaN stands for "no error to compare": the baseline comparison then shows "-" and counts
        // the error as unchanged.
        return reference ? figures.error.edgeError.meanAbsolute() : NAN;
    };
    std::vector<ComparedConfiguration> compared;
    for (const PictureModeResult& mode : run.modes) {
        // A mode has a single name here, which is both its label and the one name to look for in
        // the baseline.
        ComparedConfiguration configuration{mode.name, {mode.name}, {}};
        // The cells are keyed by picture name, the same names pictureCsv writes as `scene`, which
        // is how a later run finds them again. Names must therefore be distinct. Each cell carries
        // one cost, matching the single kind costKinds gives for a picture run.
        for (size_t i = 0; i < pictures.size(); ++i)
            configuration.cells[pictures[i].name] = {edgeError(mode.pictures[i], pictures[i].hasReference()),
                                                     {mode.pictures[i].post}};
        configuration.cells["all"] = {edgeError(mode.all, anyReference(pictures)), {mode.all.post}};
        compared.push_back(configuration);
    }
    return compared;
}

// A row of timed frames per mode on each picture, a picture's modes together.
static std::vector<FrameTimes> pictureFrameTimes(const std::vector<PictureInput>& pictures, const PictureRun& measured)
{
    std::vector<FrameTimes> rows;
    // Pictures are the outer loop here, unlike in the tables, so that the modes to be compared on
    // one picture stand next to each other.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (const PictureModeResult& mode : measured.modes) {
            const PictureFigures& figures = mode.pictures[i];
            // With a single picture its name would be the same in every row, so the mode's name is
            // enough.
            const std::string name =
                pictures.size() == 1 ? mode.name : mode.name + " on " + shortenedText(pictures[i].name);
            rows.push_back({name, figures.postFrames, figures.post.median});
        }
    return rows;
}

// Each picture with a reference on its own, when there are several: the
// pooled verdict may hide one picture that ranks the modes otherwise. And a
// warning for every reference that does not line up with its picture.
static void addPictureVerdicts(ReportContent& content, const std::vector<PictureInput>& pictures,
                               const PictureRun& measured)
{
    // Counted before the loop, because the first picture already has to know whether there are
    // others with a reference.
    int withReference = 0;
    for (const PictureInput& input : pictures)
        withReference += input.hasReference();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const PictureInput& input = pictures[i];
        if (!input.hasReference())
            continue;
        // Comes before the check on the count, so that a lone reference that does not line up is
        // still warned about.
        if (!measured.alignmentWarnings[i].empty())
            content.warnings.push_back(measured.alignmentWarnings[i]);
        // With one reference the pooled error is that picture's own, so a verdict on it alone
        // would add nothing about closeness.
        if (withReference < 2)
            continue;
        std::vector<VerdictEntry> entries;
        for (const PictureModeResult& mode : measured.modes)
            entries.push_back({mode.name, mode.pictures[i].post, mode.pictures[i].error.edgeError.meanAbsolute(),
                               mode.pictures[i].postRounds});
        std::string headline = judgeTradeOffs(entries, " ms post-process").headline;
        // The headline begins a sentence of its own and here follows a colon, hence the small
        // first letter. The cast is needed because tolower is undefined for negative values, which
        // a plain char can hold for bytes outside ASCII.
        headline[0] = char(std::tolower(static_cast<unsigned char>(headline[0])));
        content.pictureVerdicts.push_back("On " + input.name + " alone: " + headline);
    }
}

ReportContent pictureReportContent(const std::vector<PictureInput>& pictures, const PictureRun& measured,
                                   const Options& options, const RunInfo& run)
{
    ReportContent content;
    // One entry per mode in the order of run.modes, so that an index into these entries is also an
    // index into the modes.
    std::vector<VerdictEntry> entries;
    for (const PictureModeResult& mode : measured.modes)
        entries.push_back({mode.name, mode.all.post, mode.all.error.edgeError.meanAbsolute(), mode.all.postRounds});
    // The general run information is copied first and then completed with this run's rounds and
    // loads; copying it later would wipe them out.
    content.run = run;
    content.run.rounds = measured.rounds;
    noteLoad(content.run, measured.rounds.loads);
    content.conditions = pictureConditions(options, measured.rounds);
    content.frameTimes = pictureFrameTimes(pictures, measured);
    content.frameTimesAxis = "post-process ms";
    // Stays empty when no picture has a reference, so that the pooled table marks no mode as on
    // the front.
    std::vector<size_t> front;
    if (anyReference(pictures))
        front = addVerdict(content, entries, " ms post-process");
    else
        content.verdict = {"No picture has a reference, so no mode can be called closest: the chart and the tables "
                           "show how much each one changed the pictures, and what it cost."};
    // Warnings and verdicts of single pictures are added to the content beside the pooled verdict,
    // whichever branch above was taken.
    addPictureVerdicts(content, pictures, measured);
    content.cellKind = "picture";
    content.chart = pictureChartFigures(pictures, measured, options.chartError);
    content.pixelsPerDegree = options.pixelsPerDegree;
    // The note has to name the figure that pictureChartFigures plotted, so it follows the same
    // option.
    content.chartNote =
        options.chartError == ChartError::flip
            ? formatString("Each point is one post-process mode: its mean LDR-FLIP against the reference (0 to 1, at "
                           "%g pixels per degree; for a picture without a reference, how much it changed the "
                           "picture on average, in levels) against its median GL cost at the picture's size; the "
                           "front is the one of FLIP and cost. Lower is closer to the reference, further left is "
                           "cheaper.",
                           options.pixelsPerDegree)
            : "Each point is one post-process mode: its edge MAE (error on the reference's edge pixels, "
              "0\u2013255 levels; for a picture without a reference, how much it changed the picture on average) "
              "against its median GL cost at the picture's size. Lower is closer to the reference, further left "
              "is cheaper.";
    content.figuresNote = "MAE and PSNR against the reference over the whole picture and on the reference's edge "
                          "pixels; flat pixels moved: pixels off those edges that the mode changed; FLIP: the mean "
                          "LDR-FLIP against the reference (0: indistinguishable, 1: green against blue). Changed "
                          "pixels and mean change: how much the mode changed the input, all a picture without a "
                          "reference has. Cost in ms, the median of the timing rounds with the interquartile range of "
                          "the timed frames, and the machine's load average over the rounds. The CSV has two more "
                          "decimals.";
    // The zoom printed is what pageZoom makes of the crop size and the option, not the bare
    // option.
    content.cropNote = formatString("%d-pixel crops (no larger than the picture's shorter side), each where its "
                                    "picture's reference, or the picture itself without one, has the most edge "
                                    "pixels, magnified %dx without filtering: the reference's (or the input's) once, "
                                    "then for every mode its crop and its difference from that.",
                                    options.cropSize, pageZoom(options.cropSize, options.zoom));
    // Needs `front` from the verdict above and has to come before anything appends to
    // content.details, which it sets afresh.
    addPictureTables(content, pictures, measured, front);
    content.crops = measured.cropColumns;
    // The images of all modes end up in one list, grouped by mode in the run's order.
    for (const PictureModeResult& mode : measured.modes)
        content.intermediates.insert(content.intermediates.end(), mode.intermediates.begin(), mode.intermediates.end());

    return content;
}
