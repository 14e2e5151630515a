// The trade-off chart: edge error against cost (post-process and whole
// frame) for every configuration, over all measured cells pooled and for
// each cell. gnuplot draws it into a PNG from a script that carries its data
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

// Writes the script and runs gnuplot on it in the script's directory; the
// chart must come out as a PNG that decodes, or a runtime check fails.
void writeChart(const std::string& chartPath, const std::string& scriptPath,
                const std::vector<ConfigurationResult>& results, const Options& options, const RunInfo& run);
