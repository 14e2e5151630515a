// jaglens-measure started as a user starts it, from the test's working
// directory, with its standard output and error kept.
#pragma once

#include <string>

namespace measure_test {

struct ToolRun {
    int status = -1;  // exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// The built tool, beside the viewer in the build tree's tools/.
std::string measureBinary();

// Runs the tool with the arguments (shell words). `wrapper` goes before the
// binary, e.g. "prlimit --fsize=65536".
ToolRun runMeasure(const std::string& arguments, const std::string& wrapper = "");

// A quick run of the given configurations: three frames, three timed, the
// staged data as run directory.
ToolRun runQuickMeasurement(const std::string& configurations, const std::string& moreArguments,
                            const std::string& wrapper = "");

}  // namespace measure_test
