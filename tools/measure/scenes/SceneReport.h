// The figures of a scene run for its outputs: the tables, the CSV, the
// chart's figures and what a baseline compares.
#pragma once

#include <string>
#include <vector>

#include "measure/report/Baseline.h"
#include "measure/report/Chart.h"
#include "measure/report/ContactSheet.h"
#include "measure/scenes/SceneMeasurement.h"
#include "measure/run/Options.h"
#include "measure/report/Report.h"

// "Animation time 40, flicker over 16 frames 0.1667 apart; every configuration timed in each of 34 rounds ..."
std::string measuringConditions(const Options& options, const RunInfo& run);

// The pooled table (`front` marked), the matrices of edge MAE and flicker
// per cell, and the long tables: each configuration per cell, the cells.
void addSceneTables(ReportContent& content, const std::vector<ConfigurationResult>& results,
                    const std::vector<size_t>& front, const Options& options);

// One row per configuration name and measured scene, then one with scene
// "all"; the cost columns repeat on every row of a configuration, and
// configurations of the same settings repeat each other's figures.
std::string sceneCsv(const std::vector<ConfigurationResult>& results, const Options& options);

// Edge MAE against whole-frame cost pooled over the cells, then against
// post-process cost, then each cell against whole-frame cost.
ChartFigures sceneChartFigures(const std::vector<ConfigurationResult>& results, const Options& options);

// Everything the run's Markdown and page show but the intermediate images
// and the changes since a baseline: the verdict, the chart, the tables and
// the crops, `crops` holding the reference's of each cell.
ReportContent sceneReportContent(const std::vector<ConfigurationResult>& results, const Options& options,
                                 const RunInfo& run, const std::vector<CropColumn>& crops);

// Every configuration's edge MAE and costs per cell, for the baseline.
std::vector<ComparedConfiguration> sceneComparison(const std::vector<ConfigurationResult>& results,
                                                   const Options& options);

// The contact sheet: the reference's crop of every measured cell, each configuration's under it.
SheetContent sceneSheet(const ReferenceSequence& reference, const std::vector<ConfigurationResult>& results,
                        const Options& options);

// The size of a scene run's sheet before measuring: a row for every
// configuration, as if none shared its settings.
void sceneSheetSize(const Options& options, int& width, int& height);
