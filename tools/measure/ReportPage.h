// The HTML page of a run: the chart, the tables, the contact sheet and the
// intermediate images on one page that opens in any browser from the disk.
// Pictures stay files beside it, linked relatively, and a small script on
// the page says plainly when one of them is missing.
#pragma once

#include <string>
#include <vector>

#include "Intermediates.h"
#include "OutputPaths.h"
#include "Report.h"

struct PageContent {
    RunInfo run;
    std::string conditions;  // measuringConditions()
    std::string chartNote;    // how to read the chart
    std::string figuresNote;  // what the figures are
    std::string cropNote;     // how the contact sheet was cut
    std::vector<ReportTable> tables;   // shown
    std::vector<ReportTable> details;  // folded away until opened
    std::vector<IntermediateImage> intermediates;
};

// The page for the outputs at `paths`, linking them relative to paths.page.
std::string reportPage(const PageContent& content, const OutputPaths& paths);
