// jaglens-measure run as the program it is: a small run's report directory
// and what its figures must say, the command line, and every way its outputs
// can fail.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include <gmock/gmock.h>

#include "support/GLTestContext.h"
#include "tools/MeasureRun.h"

using measure_test::figure;
using measure_test::Figures;
using measure_test::filesIn;
using measure_test::parseCsv;
using measure_test::runMeasure;
using measure_test::runQuickMeasurement;
using measure_test::splitFields;
using measure_test::ToolRun;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAreArray;

namespace fs = std::filesystem;

namespace {

// Two configurations and the reference, and the chains with intermediate images.
ToolRun runSmallMeasurement()
{
    return runQuickMeasurement("p1-none,p8-best,smaa,tpxaa,reference", "--out report");
}

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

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

testing_support::Image loadImage(const std::string& path)
{
    testing_support::Image image;
    std::string reason;
    EXPECT_TRUE(image.load(path, reason)) << path << ": " << reason;
    return image;
}

const std::vector<std::string> scenes = {"transparency", "geometry2d", "subpixel", "geometry3d", "texture", "shader"};

TEST(Measure, SmallRunWritesItsTableCsvChartContactSheetIntermediatesAndPageIntoOneDirectory)
{
    const ToolRun run = runSmallMeasurement();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("[5/5] reference"));
    EXPECT_THAT(run.err, HasSubstr("wrote " + fs::absolute("report/index.html").string()));
    EXPECT_THAT(run.out, Not(HasSubstr("Warning")));
    EXPECT_THAT(run.out, HasSubstr(std::string("jaglens-measure ") + JAGLENS_VERSION + " on "));

    EXPECT_THAT(filesIn("report"), UnorderedElementsAreArray({"measure.md", "measure.csv", "chart.png", "chart.gp",
                                                              "contact-sheet.png", "intermediates", "index.html"}));
    // One name per image: configuration and image, nothing repeated.
    EXPECT_THAT(filesIn("report/intermediates"),
                UnorderedElementsAreArray({"smaa-edges.png", "smaa-weights.png", "tpxaa-predicate.png",
                                           "tpxaa-history.png"}));
    EXPECT_EQ(testing_support::readWholeFile("report/measure.md"), run.out);

    const Figures table = parseTable(run.out);
    const Figures csv = parseCsv(testing_support::readWholeFile("report/measure.csv"));
    EXPECT_EQ(table.size(), 5u * 7u);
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

    // Five rows of six scenes, each an 80-pixel crop at 2x beside the reference's.
    const testing_support::Image sheet = loadImage("report/contact-sheet.png");
    EXPECT_GE(sheet.width, 6 * 2 * 160);
    EXPECT_GE(sheet.height, 5 * 160);
    const testing_support::Image chart = loadImage("report/chart.png");
    EXPECT_GE(chart.width, 800);
    // The chart script carries every configuration's figures.
    const std::string script = testing_support::readWholeFile("report/chart.gp");
    for (const char* name : {"p1-none", "p8-best", "smaa", "tpxaa", "reference"})
        EXPECT_THAT(script, HasSubstr(std::string("\n") + name + " ")) << name;
}

TEST(Measure, ReferenceMatchesItselfAndNoAntiAliasingHasMoreEdgeErrorThanTheBestPreset)
{
    const ToolRun run = runSmallMeasurement();
    ASSERT_EQ(run.status, 0) << run.err;
    const Figures csv = parseCsv(testing_support::readWholeFile("report/measure.csv"));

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

TEST(Measure, VersionAndHelpAnswerOnStandardOutput)
{
    const ToolRun version = runMeasure("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("jaglens-measure ") + JAGLENS_VERSION + "\n");

    for (const char* help : {"-h", "--help"}) {
        SCOPED_TRACE(help);
        const ToolRun run = runMeasure(help);
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.out, HasSubstr("jaglens-measure [options]"));
        for (const char* option : {"-h, --help", "--version", "--out DIR", "--csv FILE", "--sheet FILE"})
            EXPECT_THAT(run.out, HasSubstr(option));
        EXPECT_EQ(run.err, "");
    }
}

struct BadArguments {
    const char* name;
    const char* arguments;
    const char* reason;
};

void PrintTo(const BadArguments& bad, std::ostream* out) { *out << bad.arguments; }

class MeasureBadArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(MeasureBadArguments, ExitWithTwoNamingTheArgumentBeforeTheUsage)
{
    // From a directory of its own, to show that nothing was written.
    const std::string directory = std::string("refused-") + GetParam().name;
    fs::create_directory(directory);
    const ToolRun run = runMeasure(GetParam().arguments, "cd '" + directory + "' &&");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(std::string("jaglens-measure: ") + GetParam().reason));
    EXPECT_THAT(run.err, HasSubstr("jaglens-measure [options]"));
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(filesIn(directory), testing::IsEmpty()) << "a refused command line wrote outputs";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureBadArguments,
    testing::Values(
        BadArguments{"frameCountOutOfRange", "--frames 1",
                     "bad value \"1\" for --frames: a whole number from 2 to 1000"},
        BadArguments{"lastOptionWithoutValue", "--zoom 2 --frames", "--frames needs a value"},
        BadArguments{"optionInPlaceOfValue", "--csv --sheet x.png", "--csv needs a value"},
        BadArguments{"wordsForANumber", "--timing-frames many",
                     "bad value \"many\" for --timing-frames: a whole number from 1 to 10000"},
        BadArguments{"timeNotFinite", "--time inf", "bad value \"inf\" for --time: a finite number"},
        BadArguments{"unknownConfiguration", "--configs p1-none,bogus",
                     "bad value \"p1-none,bogus\" for --configs: unknown configuration \"bogus\""},
        BadArguments{"configurationTwice", "--configs smaa,smaa",
                     "bad value \"smaa,smaa\" for --configs: configuration \"smaa\" is listed twice"},
        BadArguments{"unknownScene", "--scenes water", "bad value \"water\" for --scenes: unknown scene \"water\""},
        BadArguments{"unknownLongOption", "--zoom 3 --bogus 1", "unknown option \"--bogus\""},
        BadArguments{"unknownShortOption", "-x", "unknown option \"-x\""},
        BadArguments{"strayWord", "report", "unexpected argument \"report\""},
        BadArguments{"optionTwice", "--crop 40 --crop 50", "--crop is given more than once"},
        BadArguments{"emptyCsvPath", "--csv ''", "bad value \"\" for --csv: an empty path names no file"},
        BadArguments{"emptyOutDirectory", "--out ''", "bad value \"\" for --out: an empty path names no file"},
        BadArguments{"csvAndSheetOnOnePath", "--csv same --sheet same",
                     "the CSV and the contact sheet would both be written to "},
        BadArguments{"csvOnThePage", "--out r --csv r/./index.html",
                     "the CSV and the HTML page would both be written to "}),
    [](const testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

struct UnwritableOutput {
    const char* name;
    const char* prepare;    // shell commands run in the working directory first
    const char* arguments;  // outputs that can't be written
    const char* reason;
};

void PrintTo(const UnwritableOutput& output, std::ostream* out) { *out << output.arguments; }

class MeasureUnwritableOutput : public testing::TestWithParam<UnwritableOutput> {};

// Found before anything is measured: no reference frame is rendered.
TEST_P(MeasureUnwritableOutput, FailsBeforeMeasuringNamingThePathAndTheReason)
{
    const std::string prepare = "cd '" + testing_support::workingDirectory() + "' && " + GetParam().prepare;
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    const ToolRun run = runQuickMeasurement("none", GetParam().arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("Runtime assertion failed"));
    EXPECT_THAT(run.err, HasSubstr(GetParam().reason));
    EXPECT_THAT(run.err, Not(HasSubstr("reference frame")));
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureUnwritableOutput,
    testing::Values(
        UnwritableOutput{"outDirectoryUnderAFile", "touch plain", "--out plain/report",
                         "Could not create the output directory " },
        UnwritableOutput{"csvIsADirectory", "mkdir -p taken", "--out report --csv taken", "taken: it is a directory"},
        UnwritableOutput{"sheetIsAFifoNobodyReads", "mkfifo pipe", "--out report --sheet pipe",
                         "pipe: No such device or address"},
        UnwritableOutput{"intermediatesUnderAFile", "touch plain", "--out report --intermediates plain/images",
                         "Could not create the output directory "}),
    [](const testing::TestParamInfo<UnwritableOutput>& info) { return std::string(info.param.name); });

TEST(Measure, ADeviceForAnOutputOrAFullStandardOutputEndsWithOneAndTheReasonAndNoSuccessMessage)
{
    const ToolRun run = runQuickMeasurement("none", "--scenes geometry3d --out report --csv /dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("Could not write /dev/full: it is a character device, not a regular file"));
    EXPECT_THAT(run.err, Not(HasSubstr("wrote")));
    EXPECT_EQ(run.out, "");
    struct stat device;
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode)) << "a failed write must not remove what is not a regular file";

    // The table on a full standard output.
    const std::string command = "'" + measure_test::measureBinary() + "' --run-dir '" +
                                testing_support::workingDirectory() +
                                "' --configs none --scenes geometry3d --frames 2 --timing-frames 1 --out report"
                                " > /dev/full 2> table-errors.txt";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << "status " << raw;
    const std::string errors = testing_support::readWholeFile("table-errors.txt");
    EXPECT_THAT(errors, HasSubstr("Could not write the table to standard output: No space left on device"));
    EXPECT_THAT(errors, Not(HasSubstr("wrote")));
}

// A file size limit stands in for a disk that fills during the run: the
// small outputs fit, the contact sheet does not.
TEST(Measure, OutputThatDoesNotFitIsRemovedAndNamedWithTheReason)
{
    const ToolRun run = runQuickMeasurement("none", "--scenes geometry3d --crop 200 --zoom 4 --out report",
                                            "MESA_SHADER_CACHE_DISABLE=true sh -c 'trap \"\" XFSZ; exec \"$0\" \"$@\"' "
                                            "prlimit --fsize=65536");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("contact-sheet.png: File too large"));
    EXPECT_THAT(run.err, Not(HasSubstr("wrote")));
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::exists("report/measure.csv"));
    EXPECT_FALSE(fs::exists("report/contact-sheet.png")) << "the partly written contact sheet was left behind";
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
