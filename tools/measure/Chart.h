// The trade-off chart: edge error against cost (post-process and whole
// frame) for every configuration, over all measured cells pooled and for
// each cell, a scene cell or a picture. gnuplot draws it into a PNG from a script that carries its data
// inline; the script stays beside the chart, so that it can be redrawn or
// restyled with "gnuplot chart.gp".
#pragma once

#include <string>
#include <vector>

#include "Measurement.h"
#include "Options.h"
#include "Report.h"

// Fails a runtime check unless gnuplot can be found on PATH: checked before
// anything is measured.
void checkChartTool();

// One configuration's point in one panel.
struct ChartPoint {
    double postMilliseconds = 0.0;
    double frameMilliseconds = 0.0;  // unused when the run has no frame cost
    double value = 0.0;              // the panel's figure
};

struct ChartEntry {
    std::string name;
    // The settings, for the point's colour and symbol.
    PPAAMode mode = PPAA_NONE;
    float scale = 1.0f;
    int sampleCount = 1;
    float sampleShading = 0.0f;
    std::vector<ChartPoint> points;  // one per panel
};

// One panel: the measured cells pooled (the first panel) or one cell.
struct ChartPanel {
    std::string subject;  // "All cells", "geometry3d"
    std::string figure;   // "edge MAE", plotted in levels
};

struct ChartFigures {
    std::string title;  // what the chart shows, before the run's description
    bool frameCost = true;  // false: post-process cost only, one panel per cell
    std::vector<ChartPanel> panels;
    std::vector<ChartEntry> entries;
};

// The chart of a scene run: edge MAE of every configuration.
ChartFigures sceneChartFigures(const std::vector<ConfigurationResult>& results, const Options& options);

// Writes the script and runs gnuplot on it in the script's directory; the
// chart must come out as a PNG that decodes, or a runtime check fails.
void writeChart(const std::string& chartPath, const std::string& scriptPath, const ChartFigures& figures,
                const RunInfo& run);
