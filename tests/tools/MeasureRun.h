// jaglens-measure started as a user starts it, from the test's working
// directory, with its standard output and error kept; its CSV read back, and
// the directories it writes taken stock of.
#pragma once

#include <map>
#include <string>
#include <vector>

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

// The fields of a line; a separator inside double quotes belongs to the field.
std::vector<std::string> splitFields(const std::string& line, char separator);

// Figures keyed by "configuration/scene", then by column name.
using Figures = std::map<std::string, std::map<std::string, std::string>>;
Figures parseCsv(const std::string& text);
// The figure as a number; NaN, and a test failure, when there is no such row or column.
double figure(const Figures& figures, const std::string& key, const std::string& column);

// The dots of the page's frame-time strip, one per timed frame; -1 when the page has no strip.
int frameTimeDots(const std::string& page);

// The names of the entries of a directory.
std::vector<std::string> filesIn(const std::string& directory);

// Every entry under the directory, by its path relative to it, with the
// contents of a regular file ("/" for any other entry): two states of a
// directory compare equal only when nothing in it changed. Empty when there
// is no such directory.
std::map<std::string, std::string> treeOf(const std::string& directory);

}  // namespace measure_test
