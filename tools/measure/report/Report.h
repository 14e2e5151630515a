// What a run's outputs show: a scene run (SceneReport) and a picture run
// (PictureReport) both come to one ReportContent of verdict, chart, tables
// and crops, which the Markdown table (standard output and the table file)
// and the HTML page show. The tables print the figures with two decimals,
// the CSV with two more.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "measure/report/Chart.h"
#include "measure/report/CropPictures.h"
#include "measure/report/FrameTimeStrip.h"
#include "measure/report/Intermediates.h"
#include "measure/metrics/Spread.h"
#include "measure/report/Verdict.h"

// A run's timing rounds: the seed of their order, how many (in a picture
// run, for each picture) and the machine's load average as each ended.
struct TimingRounds {
    uint64_t seed = 0;
    int count = 0;
    std::vector<double> loads;
};

// What the run was, for the heading of every output.
struct RunInfo {
    std::string version;    // of the tool
    std::string renderer;   // GL_RENDERER
    std::string glVersion;  // GL_VERSION
    std::string date;       // local time the run started, "2026-11-01 13:20"
    double seconds = 0.0;   // how long the run took, writing excluded
    double lowestLoad = 0.0, highestLoad = 0.0;  // load averages while costs were timed
    TimingRounds rounds;
};

struct ReportTable {
    std::string caption;
    std::vector<std::string> header;
    std::vector<bool> numeric;  // per column: right-aligned
    std::vector<std::vector<std::string>> rows;
    bool lowestIsBest = false;  // every numeric column: the lowest value is the best one
};

// Everything a run's Markdown and page show.
struct ReportContent {
    RunInfo run;
    std::string conditions;            // measuringConditions() or pictureConditions()
    std::vector<std::string> warnings;  // about the inputs, before the verdict: a reference that does not line up
    std::vector<std::string> verdict;  // sentences, the headline first
    std::vector<std::string> pictureVerdicts;  // a picture run's verdict on each picture; empty for one picture
    std::vector<std::string> baselineVerdict;  // what changed since the baseline; empty without one
    ChartFigures chart;
    std::string chartNote;    // how to read the chart
    std::vector<FrameTimes> frameTimes;  // every configuration's timed frames; empty: none shown
    std::string frameTimesAxis = "frame ms";  // what those frames are the time of
    ReportTable pooled;       // one row per distinct configuration
    std::vector<ReportTable> matrices;  // one figure per configuration and cell: on the page
    std::vector<ReportTable> baseline;  // the changes since the baseline
    std::vector<ReportTable> details;   // the long tables: printed in the Markdown, folded on the page
    std::string figuresNote;  // what the figures are
    std::string cropNote;     // how the crops were cut
    double pixelsPerDegree = 0.0;  // FLIP's viewing condition
    std::string cellKind = "cell";  // what the chart's other panels are of: "cell" or "picture"
    std::vector<CropColumn> crops;
    std::vector<IntermediateImage> intermediates;
};

// Figures print with this many decimals in the tables, two more in the CSV.
const int tableDecimals = 2;
const int csvDecimals = tableDecimals + 2;
// FLIP, from 0 to 1, has one more in both.
const int flipExtraDecimals = 1;

// A figure with that many decimals; "inf" for an infinite one (a PSNR of no
// error), "-" for a NaN (no figure).
std::string figureText(double value, int decimals);
// The interquartile range of a cost, "9.80–11.30".
std::string rangeText(const Spread& spread, int decimals);

// The heading (tool, driver, date, load), the conditions, the verdict and the tables, as Markdown.
std::string markdownText(const ReportContent& content);

// The lowest and highest of the load averages; NaN where none was known.
void noteLoad(RunInfo& run, const std::vector<double>& loadAverages);

// The verdict on the entries into the content; the indices of the front.
// `costUnit` follows each cost: " ms", " ms post-process".
std::vector<size_t> addVerdict(ReportContent& content, const std::vector<VerdictEntry>& entries,
                               const std::string& costUnit);

// What the report's measure-run.txt says about the run, for a later --baseline.
std::vector<std::pair<std::string, std::string>> runValues(const RunInfo& run, bool pictureRun, int timingFrames,
                                                           float time, int frames);

// The two lists one after the other: table columns from their parts.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second);
