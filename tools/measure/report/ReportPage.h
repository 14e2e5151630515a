// The HTML page of a run, in the order a reader asks: the verdict and the
// chart first, then a compact table, the contact sheet one cell at a time
// (a picker in plain HTML and CSS), and the long tables, the other charts
// and the intermediate images folded away. It opens from the disk in any
// browser without a script; pictures stay files beside it, linked
// relatively, the charts are drawn into the page as SVG.
#pragma once

#include <string>

#include "measure/run/OutputPaths.h"
#include "measure/report/Report.h"

// The page for the outputs at `paths`, linking them relative to paths.page.
std::string reportPage(const ReportContent& content, const OutputPaths& paths);
