// The figures of a picture run as tables (Markdown, the page), CSV and the
// chart's figures. A picture without a reference has no error figures: its
// cells stay "-" in the tables and empty in the CSV.
#pragma once

#include <string>
#include <vector>

#include "measure/report/Baseline.h"
#include "measure/report/Chart.h"
#include "measure/run/Options.h"
#include "measure/pictures/PictureInputs.h"
#include "measure/pictures/PictureMeasurement.h"
#include "measure/report/Report.h"

// "Each picture through the post-process stage at its own size, ...; cost the median of 34 rounds ..."
std::string pictureConditions(const Options& options, const TimingRounds& rounds);

// Whether some picture has a reference: only then do the modes have an error.
bool anyReference(const std::vector<PictureInput>& pictures);

// The modes pooled over the pictures (`front` marked), the matrices of every
// mode (rows) on every picture (columns): edge MAE, when some picture has a
// reference, and changed pixels; then each mode per picture, and the
// pictures themselves.
void addPictureTables(ReportContent& content, const std::vector<PictureInput>& pictures, const PictureRun& run,
                      const std::vector<size_t>& front);

// One row per mode and picture, `scene` being the picture's name, then one
// with scene "all" holding the pooled figures.
std::string pictureCsv(const std::vector<PictureInput>& pictures, const PictureRun& run);

// Edge MAE (or mean FLIP) against post-process cost; mean change in the
// panels of pictures without a reference (and pooled when none has one).
ChartFigures pictureChartFigures(const std::vector<PictureInput>& pictures, const PictureRun& run, ChartError error);

// Every mode's edge MAE (NaN without a reference) and post-process cost per picture, for the baseline.
std::vector<ComparedConfiguration> pictureComparison(const std::vector<PictureInput>& pictures,
                                                     const PictureRun& run);

// Everything the run's Markdown and page show but the changes since a
// baseline: the verdict (when some picture has a reference), the chart, the
// tables, the crops and the intermediate images.
ReportContent pictureReportContent(const std::vector<PictureInput>& pictures, const PictureRun& measured,
                                   const Options& options, const RunInfo& run);
