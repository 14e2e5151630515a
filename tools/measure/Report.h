// The figures of a run as tables: printed as Markdown (standard output and
// the table file), shown on the HTML page, and written as CSV. All print the
// same values; the CSV carries two more decimals.
#pragma once

#include <string>
#include <vector>

#include "Measurement.h"
#include "Options.h"

// What the run was, for the heading of every output.
struct RunInfo {
    std::string version;    // of the tool
    std::string renderer;   // GL_RENDERER
    std::string glVersion;  // GL_VERSION
    std::string date;       // local time the run started, "2026-11-01 13:20"
    double seconds = 0.0;   // how long the run took, writing excluded
};

struct ReportTable {
    std::string caption;
    std::vector<std::string> header;
    std::vector<bool> numeric;  // per column: right-aligned
    std::vector<std::vector<std::string>> rows;
    bool lowestIsBest = false;  // every numeric column: the lowest value is the best one
};

// Figures print with this many decimals in the tables, two more in the CSV.
const int tableDecimals = 2;
const int csvDecimals = tableDecimals + 2;

// A figure with that many decimals; "inf" for an infinite one (a PSNR of no error).
std::string figureText(double value, int decimals);

// The heading (tool, driver, date), the conditions line and the tables, as Markdown.
std::string markdownText(const RunInfo& run, const std::string& conditions, const std::vector<ReportTable>& tables);

// "Animation time 40, flicker over 16 frames 0.1667 apart, cost the median of 101 frames."
std::string measuringConditions(const Options& options);

// The configurations pooled over the measured cells, each configuration per
// cell, and the cells themselves.
std::vector<ReportTable> reportTables(const std::vector<ConfigurationResult>& results, const Options& options);

// One figure of every configuration (rows) in every measured cell (columns):
// edge MAE and flicker, the figures a reader compares first.
std::vector<ReportTable> sceneMatrices(const std::vector<ConfigurationResult>& results, const Options& options);

std::string markdownReport(const std::vector<ConfigurationResult>& results, const Options& options,
                           const RunInfo& run);

// One row per configuration and measured scene, then one with scene "all";
// the cost columns repeat on every row of a configuration.
std::string csvReport(const std::vector<ConfigurationResult>& results, const Options& options);
