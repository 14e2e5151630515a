/*
 * Runs the measuring tool through the shell and turns what it leaves behind into values a test can
 * compare. runMeasure builds the command line, waits for it to end and reads back both captured
 * streams; runQuickMeasurement puts the options of a short run in front of it. Both streams go to
 * fixed names in the test's working directory, so a second run in the same directory overwrites
 * the first one's capture. The other functions parse text or list directories and share no state.
 */
#include "tools/MeasureRun.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/GLTestContext.h"

namespace fs = std::filesystem;

namespace measure_test {

std::string measureBinary()
{
    return (fs::path(JAGLENS_BINARY).parent_path() / "tools" / "jaglens-measure").string();
}

ToolRun runMeasure(const std::string& arguments, const std::string& wrapper)
{
    const std::string binary = measureBinary();
    EXPECT_TRUE(fs::exists(binary)) << binary << " is not built";
    const fs::path directory = testing_support::workingDirectory();
    // The binary and the capture paths are quoted against spaces. The wrapper and arguments are
    // not, so they can hold several words or a leading "cd 'dir' &&".
    const std::string command = wrapper + " '" + binary + "' " + arguments + " > '" +
                                (directory / "stdout.txt").string() + "' 2> '" + (directory / "stderr.txt").string() +
                                "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // std::system returns a wait status, so an exit code of 2 has to be extracted before it can be
    // compared.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing_support::readWholeFile((directory / "stdout.txt").string());
    run.err = testing_support::readWholeFile((directory / "stderr.txt").string());
    return run;
}

ToolRun runQuickMeasurement(const std::string& configurations, const std::string& moreArguments,
                            const std::string& wrapper)
{
    return runMeasure("--run-dir '" + testing_support::workingDirectory() + "' --configs " + configurations +
                          " --frames 3 --timing-frames 3 " + moreArguments,
                      wrapper);
}

std::vector<std::string> splitFields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        // Quotes toggle and are dropped: a,"b,c",d gives a then b,c then d.
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            fields.push_back(field);
            field.clear();
        } else
            field += c;
    }
    // The last field has no separator after it; an empty line still gives one empty field.
    fields.push_back(field);
    return fields;
}

Figures parseCsv(const std::string& text)
{
    Figures figures;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = splitFields(line, ',');
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = splitFields(line, ',');
        EXPECT_EQ(fields.size(), header.size()) << line;
        if (fields.size() != header.size())
            continue;
        // The first two fields form the key, so a row starting smaa,geometry3d is stored under
        // "smaa/geometry3d".
        for (size_t i = 2; i < header.size(); ++i)
            figures[fields[0] + "/" + fields[1]][header[i]] = fields[i];
    }
    return figures;
}

double figure(const Figures& figures, const std::string& key, const std::string& column)
{
    const auto row = figures.find(key);
    EXPECT_NE(row, figures.end()) << "no row " << key;
    // EXPECT_NE records the failure but does not return, and end() must not be dereferenced below.
    if (row == figures.end())
        return NAN;
    const auto value = row->second.find(column);
    EXPECT_NE(value, row->second.end()) << "no column " << column << " in " << key;
    return value == row->second.end() ? NAN : std::strtod(value->second.c_str(), nullptr);
}

int frameTimeDots(const std::string& page)
{
    const size_t strip = page.find("<svg class=\"chart\" id=\"frame-times\"");
    if (strip == std::string::npos)
        return -1;
    // Cut at the strip's own closing tag, so circles of other charts are not counted.
    const std::string svg = page.substr(strip, page.find("</svg>", strip) - strip);
    int dots = 0;
    for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1))
        ++dots;
    return dots;
}

std::vector<std::string> filesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

std::map<std::string, std::string> treeOf(const std::string& directory)
{
    std::map<std::string, std::string> tree;
    if (!fs::exists(directory))
        return tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
        tree[entry.path().lexically_relative(directory).string()] =
            entry.is_regular_file() ? testing_support::readWholeFile(entry.path().string()) : "/";
    return tree;
}

}  // namespace measure_test
