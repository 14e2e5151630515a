// The one path every run takes, whatever it measures: the checks before
// anything is made, the hidden window, the staged report directory, the
// measuring, the outputs and the commit that puts them in place. A kind of
// run (sceneKind, pictureKind) plugs into it what differs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "measure/report/Baseline.h"
#include "measure/report/ContactSheet.h"
#include "measure/report/Report.h"
#include "measure/report/ReportStage.h"
#include "measure/run/Options.h"
#include "measure/run/OutputPaths.h"

// What a kind of run hands over to be written once it has measured.
struct RunReport {
    ReportContent content;
    std::string csv;
    SheetContent sheet;
};

// Enters the run directory, whose files the viewer's classes read by relative paths.
void enterRunDirectory(const Options& options);

// What a kind of run plugs into the path, in the order the path calls it.
struct RunKind {
    bool pictureRun = false;
    // Checks before the window and with the GL context current; false with
    // the reason refuses the run as a bad argument is.
    std::function<bool(std::string& error)> checkBeforeWindow, checkWithDriver;
    std::function<void(int& width, int& height)> sheetSize;  // of the contact sheet, before measuring
    std::function<void(const OutputPaths& staged)> measure;  // writes crops and images as it goes
    std::function<RunReport(const OutputPaths& staged, const RunInfo& run)> report;
    std::function<std::vector<ComparedConfiguration>()> comparison;  // for a --baseline
    std::vector<std::string> cellNames;  // the cells a baseline compares, "all" not among them
};

// Runs the kind: measures, writes and commits the report; the exit status.
int measureRun(const RunKind& kind, const Options& options, const OutputPaths& paths, const Baseline* baseline);
