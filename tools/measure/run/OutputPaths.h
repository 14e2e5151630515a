// Where a run writes: one report directory holding every output, of which
// the CSV, the contact sheet and the intermediates may be moved elsewhere
// by options. ReportStage checks every path before anything is measured and
// writes the run whole or not at all.
#pragma once

#include <string>

#include "measure/run/Options.h"

struct OutputPaths {
    std::string directory;      // --out
    std::string table;          // the Markdown table, as printed
    std::string csv;
    std::string sheet;          // contact sheet PNG
    std::string intermediates;  // directory of the intermediate images
    std::string crops;          // directory of the page's crops, difference images and motion strips
    std::string page;           // the HTML page showing all of the above
    std::string manifest;       // measure-run.txt: the run and the files it wrote
};

// The path made absolute from the current directory, with the symbolic links
// of its existing part resolved, so that two names of one file compare equal.
std::string absolutePath(const std::string& path);

// Absolute paths (relative ones taken from the current directory), the
// links of a directory's path resolved, those of a file's own name not. False
// with the reason when two outputs would land on the same file, or an output
// given by option would lie inside an output directory, which every run
// replaces whole.
bool resolveOutputPaths(const Options& options, OutputPaths& paths, std::string& error);

// Whether the output is one of the report directory's own entries, under
// one of the names the outputs have there without options; an output
// given elsewhere (or under another name) is a file of its own.
bool isInReportDirectory(const OutputPaths& paths, const std::string& output);
