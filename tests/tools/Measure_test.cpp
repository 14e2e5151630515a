// jaglens-measure run as the program it is: a small run's table, CSV and
// contact sheet and what their figures must say, and the two failure paths.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gmock/gmock.h>
#include <stb_image.h>

#include "support/GLTestContext.h"

using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The tool is built beside the viewer, in the build tree's tools/.
std::string measureBinary() { return (fs::path(JAGLENS_BINARY).parent_path() / "tools" / "jaglens-measure").string(); }

ToolRun runMeasure(const std::string& arguments)
{
    const std::string binary = measureBinary();
    EXPECT_TRUE(fs::exists(binary)) << binary << " is not built";
    const fs::path directory = testing_support::workingDirectory();
    const std::string command = "'" + binary + "' " + arguments + " > '" + (directory / "stdout.txt").string() +
                                "' 2> '" + (directory / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing_support::readWholeFile((directory / "stdout.txt").string());
    run.err = testing_support::readWholeFile((directory / "stderr.txt").string());
    return run;
}

// Two configurations and the reference over a three-frame sequence: small
// enough for a test, and every figure the checks below need.
ToolRun runSmallMeasurement()
{
    return runMeasure("--run-dir '" + testing_support::workingDirectory() +
                      "' --configs p1-none,p8-best,reference --frames 3 --timing-frames 3"
                      " --csv small.csv --sheet small.png");
}

std::vector<std::string> splitFields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            fields.push_back(field);
            field.clear();
        } else
            field += c;
    }
    fields.push_back(field);
    return fields;
}

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Figures keyed by "configuration/scene"; the summary table's rows are scene "all".
using Figures = std::map<std::string, std::map<std::string, std::string>>;

const std::vector<std::string> errorColumns = {"mae", "psnr_db", "edge_mae", "edge_psnr_db", "flicker"};
const std::vector<std::string> costColumns = {"draw_ms", "post_ms", "frame_ms"};

Figures parseTable(const std::string& markdown)
{
    Figures figures;
    std::istringstream lines(markdown);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("| ", 0) != 0)
            continue;
        std::vector<std::string> cells = splitFields(line.substr(1, line.size() - 2), '|');
        for (std::string& cell : cells)
            cell = trim(cell);
        std::vector<std::string> columns;
        std::string key;
        if (cells.size() == 10 && cells[0] != "configuration") {
            key = cells[0] + "/all";
            columns = costColumns;
            columns.insert(columns.end(), errorColumns.begin(), errorColumns.end());
            cells.erase(cells.begin(), cells.begin() + 2);
        } else if (cells.size() == 7 && cells[0] != "configuration") {
            key = cells[0] + "/" + cells[1];
            columns = errorColumns;
            cells.erase(cells.begin(), cells.begin() + 2);
        } else
            continue;
        for (size_t i = 0; i < columns.size(); ++i)
            figures[key][columns[i]] = cells[i];
    }
    return figures;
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
        for (size_t i = 2; i < header.size(); ++i)
            figures[fields[0] + "/" + fields[1]][header[i]] = fields[i];
    }
    return figures;
}

double figure(const Figures& figures, const std::string& key, const std::string& column)
{
    const auto row = figures.find(key);
    EXPECT_NE(row, figures.end()) << "no row " << key;
    if (row == figures.end())
        return NAN;
    const auto value = row->second.find(column);
    EXPECT_NE(value, row->second.end()) << "no column " << column << " in " << key;
    return value == row->second.end() ? NAN : std::strtod(value->second.c_str(), nullptr);
}

const std::vector<std::string> scenes = {"transparency", "geometry2d", "subpixel", "geometry3d", "texture", "shader"};

TEST(Measure, SmallRunPrintsATableThatTheCsvAndTheContactSheetMatch)
{
    const ToolRun run = runSmallMeasurement();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("[3/3] reference"));
    EXPECT_THAT(run.out, Not(HasSubstr("Warning")));

    const Figures table = parseTable(run.out);
    const Figures csv = parseCsv(testing_support::readWholeFile("small.csv"));
    EXPECT_EQ(table.size(), 3u * 7u);
    ASSERT_EQ(csv.size(), table.size());
    for (const auto& [key, columns] : table) {
        for (const auto& [column, printed] : columns) {
            const double tableValue = std::strtod(printed.c_str(), nullptr);
            const double csvValue = figure(csv, key, column);
            if (std::isinf(tableValue))
                EXPECT_TRUE(std::isinf(csvValue)) << key << " " << column;
            else
                // The table rounds the CSV's four decimals to two.
                EXPECT_NEAR(tableValue, csvValue, 0.005 + 1e-9) << key << " " << column;
        }
    }

    int width = 0, height = 0, components = 0;
    unsigned char* sheet = stbi_load("small.png", &width, &height, &components, 0);
    ASSERT_NE(sheet, nullptr) << "small.png does not decode";
    stbi_image_free(sheet);
    // The reference and three configurations, one 2x-magnified 80-pixel crop per scene.
    EXPECT_GE(width, 6 * 160);
    EXPECT_GE(height, 4 * 160);
}

TEST(Measure, ReferenceMatchesItselfAndNoAntiAliasingHasMoreEdgeErrorThanTheBestPreset)
{
    const ToolRun run = runSmallMeasurement();
    ASSERT_EQ(run.status, 0) << run.err;
    const Figures csv = parseCsv(testing_support::readWholeFile("small.csv"));

    std::vector<std::string> cells = scenes;
    cells.push_back("all");
    for (const std::string& cell : cells) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(figure(csv, "reference/" + cell, "mae"), 0.0);
        EXPECT_EQ(figure(csv, "reference/" + cell, "edge_mae"), 0.0);
        EXPECT_EQ(figure(csv, "reference/" + cell, "flicker"), 0.0);
        EXPECT_TRUE(std::isinf(figure(csv, "reference/" + cell, "psnr_db")));
        EXPECT_GT(figure(csv, "p1-none/" + cell, "edge_mae"), figure(csv, "p8-best/" + cell, "edge_mae"));
        EXPECT_GT(figure(csv, "p1-none/" + cell, "edge_pixels"), 0.0);
    }
    EXPECT_GT(figure(csv, "p1-none/all", "flicker"), figure(csv, "p8-best/all", "flicker"));
    // A reference shifted by one pixel against the pictures would leave the
    // best preset with an edge error close to no anti-aliasing's.
    EXPECT_LT(figure(csv, "p8-best/all", "edge_mae"), 3.0);
    EXPECT_GT(figure(csv, "p8-best/all", "frame_ms"), 0.0);
}

struct BadArguments {
    const char* arguments;
    const char* reason;
};

TEST(Measure, BadArgumentsExitWithTwoNamingTheArgumentBeforeTheUsage)
{
    const BadArguments cases[] = {
        {"--frames 1", "bad value \"1\" for --frames"},
        {"--frames", "--frames needs a value"},
        {"--timing-frames many", "bad value \"many\" for --timing-frames"},
        {"--configs p1-none,bogus", "unknown configuration \"bogus\""},
        {"--configs smaa,smaa", "configuration \"smaa\" is listed twice"},
        {"--scenes water", "unknown scene \"water\""},
        {"--zoom 3 --bogus 1", "unknown option \"--bogus\""},
    };
    for (const BadArguments& bad : cases) {
        SCOPED_TRACE(bad.arguments);
        const ToolRun run = runMeasure(bad.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(std::string("jaglens-measure: ") + bad.reason + "\n"));
        EXPECT_THAT(run.err, HasSubstr("usage: jaglens-measure"));
        EXPECT_EQ(run.out, "");
    }
}

TEST(Measure, FailedCheckExitsWithOneAfterItsReport)
{
    const fs::path empty = fs::path(testing_support::workingDirectory()) / "empty";
    fs::create_directory(empty);
    const ToolRun missingData = runMeasure("--run-dir '" + empty.string() + "'");
    EXPECT_EQ(missingData.status, 1);
    EXPECT_THAT(missingData.err, HasSubstr("Runtime assertion failed"));
    EXPECT_THAT(missingData.err, HasSubstr("textures/grass.tga"));
    EXPECT_THAT(testing_support::readWholeFile((empty / "error.log").string()), HasSubstr("textures/grass.tga"));
    EXPECT_EQ(missingData.out, "");

    const ToolRun missingDirectory = runMeasure("--run-dir '" + (empty / "absent").string() + "'");
    EXPECT_EQ(missingDirectory.status, 1);
    EXPECT_THAT(missingDirectory.err, HasSubstr("Cannot enter the run directory"));
}

}  // namespace
