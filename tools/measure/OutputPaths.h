// Where a run writes: one directory holding every output, of which the CSV,
// the contact sheet and the intermediates may be moved elsewhere by options.
// Every path is checked before anything is measured, so that a run never
// ends, minutes in, on an output it could not write.
#pragma once

#include <string>

#include "Options.h"

struct OutputPaths {
    std::string directory;      // --out
    std::string table;          // the Markdown table, as printed
    std::string csv;
    std::string chart;          // PNG drawn by gnuplot
    std::string chartScript;    // the gnuplot script with its data, to redraw the chart
    std::string sheet;          // contact sheet PNG
    std::string intermediates;  // directory of the intermediate images
    std::string page;           // the HTML page showing all of the above
};

// The path made absolute from the current directory, with the symbolic links
// of its existing part resolved, so that two names of one file compare equal.
std::string absolutePath(const std::string& path);

// Absolute paths (relative ones taken from the current directory). False
// with the reason when two outputs would land on the same file.
bool resolveOutputPaths(const Options& options, OutputPaths& paths, std::string& error);

// Creates the directories and checks that every output can be written:
// a failure is a runtime check naming the path and the system's reason.
void prepareOutputs(const OutputPaths& paths);
