// --baseline: an earlier report directory, read before anything is
// measured, and what changed since: per configuration and cell the change
// in edge error and cost, and whether it goes beyond the noise. The noise is
// the spread each run stored with its costs (the interquartile range of the
// timed frames, in the CSV); edge errors are exact.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "measure/report/Report.h"
#include "measure/metrics/Spread.h"

// A cost the two runs compare: "frame ms" from the CSV columns frame_ms,
// frame_ms_q1 and frame_ms_q3.
struct CostKind {
    std::string name;    // "frame ms"
    std::string column;  // "frame_ms"
};

// One configuration in one cell (a scene cell, a picture, or "all").
struct CellResult {
    double edgeError = 0.0;     // NaN without one (a picture without a reference)
    std::vector<Spread> costs;  // in the order of the run's cost kinds
};

struct Baseline {
    std::string directory;
    std::string description;  // "jaglens-measure 0.1.0, 2026-12-21 14:58, load average 5.2 to 6.1"
    double lowestLoad = NAN, highestLoad = NAN;  // the load averages its costs were timed under
    std::vector<CostKind> costs;
    std::vector<std::string> cells;  // in the CSV's order, "all" last
    std::map<std::string, std::map<std::string, CellResult>> figures;  // by configuration name, then cell
};

// The cost kinds of a run: frame and post-process for scenes, post-process for pictures.
std::vector<CostKind> costKinds(bool pictureRun);

// Reads the report at `directory`. False with the reason when it is not a
// report directory, is of the other kind of run (scenes, pictures), was
// measured at another animation time, or lacks what a comparison needs (its
// CSV, the costs' spreads).
bool readBaseline(const std::string& directory, bool pictureRun, float time, Baseline& baseline, std::string& error);

// A configuration of this run: its names (matched against the baseline's
// by the first that it has) and its results per cell.
struct ComparedConfiguration {
    std::string label;
    std::vector<std::string> names;
    std::map<std::string, CellResult> cells;
};

// The changes since the baseline into the content: the verdict sentences,
// the pooled table and the matrix of edge-error changes (shown), and the
// long per-cell table (with the details). `cells` in this run's order, "all"
// last. The spreads are those of each run's timed frames, which a machine
// faster in one run than in the other does not widen: when three quarters of
// the configurations (and at least three) got cheaper or dearer together, or
// the two runs' load averages do not overlap, the verdict says so.
void compareWithBaseline(const Baseline& baseline, const std::vector<ComparedConfiguration>& configurations,
                         const std::vector<std::string>& cells, ReportContent& content);

// The verdict on one change: "better (edge error)", "worse (frame ms)",
// "mixed: better edge error, worse post ms", "no change beyond the noise".
// error is compareErrors(now, before); costs[i] is -1, 0 or 1 likewise.
std::string changeVerdict(int error, const std::vector<int>& costs, const std::vector<CostKind>& kinds);
