// The chart's arrows for a history of runs (--baseline, repeatable): each
// configuration's point in every earlier run, oldest first, leading to its
// point in this one.
#pragma once

#include <vector>

#include "measure/report/Baseline.h"
#include "measure/report/Chart.h"

// Fills the trails of the chart's entries from the baselines, oldest
// first. An entry is found by its label among `configurations` and in a
// baseline by the first of its names it has, as the comparison finds it; a
// point a baseline lacks (another configuration, no reference, a report
// from before FLIP with `flip` set) is left out of that trail, and so is,
// with `flip`, a baseline whose FLIP was taken at another viewing condition
// than `pixelsPerDegree`.
void addBaselineTrails(ChartFigures& chart, const std::vector<Baseline>& history,
                       const std::vector<ComparedConfiguration>& configurations, bool flip, double pixelsPerDegree);
