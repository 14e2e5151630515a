// jaglens-measure run as the program it is: a small run's report directory
// and what its figures must say, the command line, and every way its outputs
// can fail.
#include <algorithm>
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
using measure_test::treeOf;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAreArray;

namespace fs = std::filesystem;

namespace {

// Two configurations and the reference, and the chains with intermediate images.
ToolRun runSmallMeasurement()
{
    // The counts checked below rest on this list: five configurations give 5 x 7 rows in the
    // figures and, at three timed frames each, 15 dots on the page.
    return runQuickMeasurement("p1-none,p8-best,smaa,tpxaa,reference", "--out report");
}

// Strips spaces only, from both ends. For " smaa " first is 1 and last is 4, which leaves four
// characters. A cell of nothing but spaces has no first character, and substr would throw on npos,
// so it becomes an empty string.
std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// parseTable pairs these names with table cells by position, and the comparison looks them up in
// the CSV's header. Both the order and the spelling therefore have to match the tool's output.
const std::vector<std::string> errorColumns = {"mae", "psnr_db", "edge_mae", "edge_psnr_db", "flicker", "flip_mean"};
// The table prints these three in the opposite order, frame first, which is why parseTable picks
// its cells by index.
const std::vector<std::string> costColumns = {"draw_ms", "post_ms", "frame_ms"};

// Reads both Markdown tables of the output into one map with parseCsv's keys. The tables are told
// apart by their number of cells: 15 for the pooled one, whose rows are stored under
// "configuration/all", and 8 for the one by scene. A new column in either table makes its rows
// fall through to the last branch, so the counts here must change along with the tool's output.
Figures parseTable(const std::string& markdown)
{
    Figures figures;
    std::istringstream lines(markdown);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind from position 0 is a prefix test: only lines that begin with a bar and a space are
        // looked at as rows.
        if (line.rfind("| ", 0) != 0)
            continue;
        // Dropping the first and last character removes the outer bars, which would otherwise give
        // an empty cell at each end: "| a | b |" becomes " a | b " and splits into two cells.
        std::vector<std::string> cells = splitFields(line.substr(1, line.size() - 2), '|');
        for (std::string& cell : cells)
            cell = trim(cell);
        std::vector<std::string> columns;
        std::string key;
        // The pooled table: configuration, settings, front, frame ms and IQR,
        // post ms and IQR, draw ms, load, then the errors and FLIP.
        if (cells.size() == 15 && cells[0] != "configuration") {
            key = cells[0] + "/all";
            columns = costColumns;
            columns.insert(columns.end(), errorColumns.begin(), errorColumns.end());
            // Puts draw, post and frame time in the order of costColumns and appends the six
            // errors, nine cells for nine columns. Settings, front, both IQRs and the load are
            // left out. The braced list copies its strings before the assignment replaces the
            // vector, so reading cells on the right is fine.
            cells = {cells[7], cells[5], cells[3], cells[9], cells[10], cells[11], cells[12], cells[13], cells[14]};
        } else if (cells.size() == 8 && cells[0] != "configuration") {
            key = cells[0] + "/" + cells[1];
            columns = errorColumns;
            // Without the configuration and the scene, six cells remain, one for each error
            // column.
            cells.erase(cells.begin(), cells.begin() + 2);
        } else
            continue;
        // Both branches leave as many cells as columns, which this loop relies on when it indexes
        // the two together.
        for (size_t i = 0; i < columns.size(); ++i)
            figures[key][columns[i]] = cells[i];
    }
    return figures;
}

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function that returns void. After a failed
// load the caller still gets an image, and its size checks then run on whatever the load left in
// it.
testing_support::Image loadImage(const std::string& path)
{
    testing_support::Image image;
    std::string reason;
    EXPECT_TRUE(image.load(path, reason)) << path << ": " << reason;
    return image;
}

// These names serve both as the scene part of the figures' keys and as directory names under
// crops/. With the pooled "all" they make the seven rows of each configuration.
const std::vector<std::string> scenes = {"transparency", "geometry2d", "subpixel", "geometry3d", "texture", "shader"};

TEST(Measure, SmallRunWritesItsTableCsvChartContactSheetIntermediatesAndPageIntoOneDirectory)
{
    const ToolRun run = runSmallMeasurement();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("[5/5] reference"));
    EXPECT_THAT(run.err, HasSubstr("wrote " + fs::absolute("report/index.html").string()));
    EXPECT_THAT(run.out, Not(HasSubstr("Warning")));
    EXPECT_THAT(run.out, HasSubstr(std::string("jaglens-measure ") + JAGLENS_VERSION + " on "));

    // The match is exact, so a leftover temporary file in the report fails it too. The order is
    // left open because directory iteration does not define one.
    EXPECT_THAT(filesIn("report"),
                UnorderedElementsAreArray({"measure.md", "measure.csv", "measure-run.txt", "contact-sheet.png",
                                           "intermediates", "crops", "index.html"}));
    // One name per image: configuration and image, nothing repeated.
    EXPECT_THAT(filesIn("report/intermediates"),
                UnorderedElementsAreArray({"smaa-edges.png", "smaa-weights.png", "tpxaa-sources-bottom.png",
                                           "tpxaa-sources-left.png", "tpxaa-predicate.png", "tpxaa-history.png"}));
    // The file and the standard output have to be the same text, so the figures parsed from
    // run.out below hold for measure.md as well.
    EXPECT_EQ(testing_support::readWholeFile("report/measure.md"), run.out);

    const Figures table = parseTable(run.out);
    const Figures csv = parseCsv(testing_support::readWholeFile("report/measure.csv"));
    // Five configurations times six scenes and the pooled row make 35. The number is reached only
    // if both tables were recognised by their cell counts.
    EXPECT_EQ(table.size(), 5u * 7u);
    // With equal sizes, and each table key looked up in the CSV below, neither side can hold a row
    // that the other lacks.
    ASSERT_EQ(csv.size(), table.size());
    for (const auto& [key, columns] : table) {
        for (const auto& [column, printed] : columns) {
            // A CSV value of 1.2350 may be printed as 1.23 or 1.24, both 0.005 away. The extra
            // 1e-9 in the tolerance absorbs the error of holding such decimals in binary.
            const double tableValue = std::strtod(printed.c_str(), nullptr);
            const double csvValue = figure(csv, key, column);
            // The reference has no error and thus an infinite PSNR. The difference of two
            // infinities is not a number, so here it is enough that the CSV's value is infinite
            // too.
            if (std::isinf(tableValue))
                EXPECT_TRUE(std::isinf(csvValue)) << key << " " << column;
            else
                // The table rounds the CSV's four decimals to two.
                EXPECT_NEAR(tableValue, csvValue, 0.005 + 1e-9) << key << " " << column;
        }
    }

    // Six scenes, the reference's 80-pixel crops at 2x over five rows of configurations.
    const testing_support::Image sheet = loadImage("report/contact-sheet.png");
    EXPECT_GE(sheet.width, 6 * 160);
    // Six crops take 960 pixels, which leaves fewer than 320 for everything beside them.
    EXPECT_LT(sheet.width, 1280);
    EXPECT_GE(sheet.height, 6 * 160);
    // The page's crops: the reference's of each scene and its motion, and
    // each configuration's crop, difference and motion, at the crop's size.
    for (const std::string& scene : scenes)
        for (const char* name : {"comparison", "comparison-motion", "p1-none", "p8-best-difference", "p8-best-flip",
                                 "tpxaa-motion", "reference"}) {
            const testing_support::Image crop = loadImage("report/crops/" + scene + "/" + name + ".png");
            EXPECT_EQ(crop.width, 160) << scene << " " << name;
            // Images with "motion" in their name are three crops high, 480 pixels; the others are
            // square.
            EXPECT_EQ(crop.height, std::string(name).find("motion") != std::string::npos ? 3 * 160 : 160)
                << scene << " " << name;
        }
    // The run's file list names every file it wrote.
    const std::string manifest = testing_support::readWholeFile("report/measure-run.txt");
    EXPECT_THAT(manifest, testing::StartsWith("jaglens-measure report\n"));
    // The line breaks around the searched text tie it to a whole line, so a value such as 67.021
    // would not match. The file entries below are matched in the same way.
    EXPECT_THAT(manifest, HasSubstr("\nppd 67.02\n")) << "FLIP's viewing condition, for a later run's arrows";
    for (const char* file : {"index.html", "measure.csv", "crops/shader/p8-best-motion.png",
                             "intermediates/tpxaa-history.png", "measure-run.txt"})
        EXPECT_THAT(manifest, HasSubstr(std::string("\nfile ") + file + "\n")) << file;
    // Three timed frames make one round; the page shows every one of them.
    EXPECT_THAT(manifest, HasSubstr("\nrounds 1\nseed "));
    // Five configurations with three timed frames each make 15 dots. A page without the strip
    // gives -1 and fails here as well.
    EXPECT_EQ(measure_test::frameTimeDots(testing_support::readWholeFile("report/index.html")), 5 * 3);
}

// Calls runMeasure directly because runQuickMeasurement already sets --timing-frames to 3. The
// seed is the largest the tool accepts, 2^32 - 1, so a conversion through a signed 32-bit number
// would show up in the printed and the recorded value.
TEST(Measure, TheSeedOrdersTheTimingRoundsAndTheRunRecordsIt)
{
    // Nineteen frames in seven rounds: five of three, then two of two.
    const ToolRun run = runMeasure("--run-dir '" + testing_support::workingDirectory() +
                                   "' --configs p1-none,p8-best --frames 2 --timing-frames 19 --seed 4294967295 "
                                   "--out report");
    ASSERT_EQ(run.status, 0) << run.err;
    // Round 5 is the last with three frames and round 7 the last with two, so these two lines pin
    // down how 19 frames are divided.
    EXPECT_THAT(run.err, HasSubstr("timing round 5/7, 2 configurations, 3 frames each"));
    EXPECT_THAT(run.err, HasSubstr("timing round 7/7, 2 configurations, 2 frames each"));
    EXPECT_THAT(run.out, HasSubstr("cost the median of 7 rounds (19 frames, every configuration in every round, "
                                   "shuffled by seed 4294967295)"));
    EXPECT_THAT(testing_support::readWholeFile("report/measure-run.txt"),
                HasSubstr("\nrounds 7\nseed 4294967295\n"));
}

TEST(Measure, ReferenceMatchesItselfAndNoAntiAliasingHasMoreEdgeErrorThanTheBestPreset)
{
    const ToolRun run = runSmallMeasurement();
    ASSERT_EQ(run.status, 0) << run.err;
    const Figures csv = parseCsv(testing_support::readWholeFile("report/measure.csv"));

    // The six scenes and the pooled row, so the comparisons below have to hold in each scene and
    // not just on average.
    std::vector<std::string> cells = scenes;
    cells.push_back("all");
    for (const std::string& cell : cells) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(figure(csv, "reference/" + cell, "mae"), 0.0);
        EXPECT_EQ(figure(csv, "reference/" + cell, "edge_mae"), 0.0);
        EXPECT_EQ(figure(csv, "reference/" + cell, "flicker"), 0.0);
        // PSNR divides by the mean squared error, which is zero when the reference is compared
        // with itself.
        EXPECT_TRUE(std::isinf(figure(csv, "reference/" + cell, "psnr_db")));
        EXPECT_EQ(figure(csv, "reference/" + cell, "flip_mean"), 0.0);
        EXPECT_GT(figure(csv, "p1-none/" + cell, "edge_mae"), figure(csv, "p8-best/" + cell, "edge_mae"));
        EXPECT_GT(figure(csv, "p1-none/" + cell, "flip_mean"), figure(csv, "p8-best/" + cell, "flip_mean"));
        // An edge error says something only if there were edge pixels to take it over, so their
        // number is checked along with the comparison.
        EXPECT_GT(figure(csv, "p1-none/" + cell, "edge_pixels"), 0.0);
    }
    // Flicker is compared for the pooled row alone; a single scene in which both configurations
    // flicker alike does not fail the test.
    EXPECT_GT(figure(csv, "p1-none/all", "flicker"), figure(csv, "p8-best/all", "flicker"));
    // A reference shifted by one pixel against the pictures would leave the
    // best preset with an edge error close to no anti-aliasing's.
    EXPECT_LT(figure(csv, "p8-best/all", "edge_mae"), 3.0);
    // Catches a run that fills in the errors but leaves the cost at zero.
    EXPECT_GT(figure(csv, "p8-best/all", "frame_ms"), 0.0);
}

TEST(Measure, VersionAndHelpAnswerOnStandardOutput)
{
    const ToolRun version = runMeasure("--version");
    EXPECT_EQ(version.status, 0);
    // Compared whole, not searched, so a warning or a second line on standard output would fail.
    EXPECT_EQ(version.out, std::string("jaglens-measure ") + JAGLENS_VERSION + "\n");

    for (const char* help : {"-h", "--help"}) {
        SCOPED_TRACE(help);
        const ToolRun run = runMeasure(help);
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.out, HasSubstr("jaglens-measure [options]"));
        for (const char* option : {"-h, --help", "--version", "--out DIR", "--csv FILE", "--sheet FILE"})
            EXPECT_THAT(run.out, HasSubstr(option));
        // Help that was asked for is an answer and not an error, so nothing may go to standard
        // error.
        EXPECT_EQ(run.err, "");
    }
}

// One command line that the tool has to refuse, with the message it has to give.
struct BadArguments {
    // Becomes part of the gtest instance name and of a directory name, so it must be unique within
    // the suite and consist of letters, digits or underscores.
    const char* name;
    // Parsed by the shell, so '' passes an empty argument instead of none.
    const char* arguments;
    // Looked for directly behind "jaglens-measure: ", so it has to be the start of the message,
    // but it may stop before the end.
    const char* reason;
};

// gtest finds this overload through the struct's namespace and shows the command line in its
// messages; without it the parameter would be printed as raw bytes.
void PrintTo(const BadArguments& bad, std::ostream* out) { *out << bad.arguments; }

class MeasureBadArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(MeasureBadArguments, ExitWithTwoNamingTheArgumentAndPointingToTheHelp)
{
    // From a directory of its own, to show that nothing was written.
    const std::string directory = std::string("refused-") + GetParam().name;
    fs::create_directory(directory);
    // The directory is empty and no --run-dir is given, so the tool could also complain about
    // missing shaders, which ends with 2 as well. The reason checked below shows that the argument
    // is reported instead. The captured streams go to the test's working directory and do not
    // count as files written here.
    const ToolRun run = runMeasure(GetParam().arguments, "cd '" + directory + "' &&");
    // In these tests 2 stands for a run refused because of what it was given, and 1 for one that
    // failed on its outputs or its environment.
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(std::string("jaglens-measure: ") + GetParam().reason));
    EXPECT_THAT(run.err, HasSubstr("(see --help)"));
    EXPECT_THAT(run.err, Not(HasSubstr("jaglens-measure [options]"))) << "the reason drowns in the usage";
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(filesIn(directory), testing::IsEmpty()) << "a refused command line wrote outputs";
}

// Several cases sit just past a limit: 4294967296 is 2^32, -16000.5 is half a unit too low, and
// seven baselines are one too many. At 1e7 neighbouring floats are 1 apart, so steps of 1/6
// vanish. "p8,p8-best" shows that short names are resolved before duplicates are looked for, and
// r/./index.html that output paths are not compared as plain text. "--csv --sheet" must not take
// an option for a file name, while "-3" after --seed is read as a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureBadArguments,
    testing::Values(
        BadArguments{"frameCountOutOfRange", "--frames 1",
                     "bad value \"1\" for --frames: a whole number from 2 to 1000"},
        BadArguments{"lastOptionWithoutValue", "--zoom 2 --frames", "--frames needs a value"},
        BadArguments{"optionInPlaceOfValue", "--csv --sheet x.png", "--csv needs a value"},
        BadArguments{"wordsForANumber", "--timing-frames many",
                     "bad value \"many\" for --timing-frames: a whole number from 1 to 10000"},
        BadArguments{"seedBeyondThirtyTwoBits", "--seed 4294967296",
                     "bad value \"4294967296\" for --seed: a whole number from 0 to 4294967295"},
        BadArguments{"negativeSeed", "--seed -3", "bad value \"-3\" for --seed: a whole number from 0 to 4294967295"},
        BadArguments{"timeNotFinite", "--time inf", "bad value \"inf\" for --time: a finite number"},
        BadArguments{"timeBeyondTheFrameStep", "--time 1e7",
                     "bad value \"1e7\" for --time: a finite number from -16000 to 16000 (further from 0, single "
                     "precision can't keep frames 1/6 apart)"},
        BadArguments{"negativeTimeBeyondTheFrameStep", "--time -16000.5", "bad value \"-16000.5\" for --time: "},
        BadArguments{"shortPresetNameListedTwice", "--configs p8,p8-best",
                     "bad value \"p8,p8-best\" for --configs: configuration \"p8-best\" is listed twice"},
        BadArguments{"shortNameOfNoPreset", "--configs p9",
                     "bad value \"p9\" for --configs: unknown configuration \"p9\""},
        BadArguments{"unknownConfiguration", "--configs p1-none,bogus",
                     "bad value \"p1-none,bogus\" for --configs: unknown configuration \"bogus\""},
        BadArguments{"configurationTwice", "--configs smaa,smaa",
                     "bad value \"smaa,smaa\" for --configs: configuration \"smaa\" is listed twice"},
        BadArguments{"viewingConditionZero", "--ppd 0",
                     "bad value \"0\" for --ppd: a number of pixels per degree of visual angle from 1 to 1000"},
        BadArguments{"viewingConditionNotANumber", "--ppd 67ppd", "bad value \"67ppd\" for --ppd: "},
        BadArguments{"viewingConditionNaN", "--ppd nan", "bad value \"nan\" for --ppd: "},
        BadArguments{"unknownErrorAxis", "--error mae",
                     "bad value \"mae\" for --error: edge (edge MAE) or flip (mean LDR-FLIP)"},
        BadArguments{"unknownScene", "--scenes water", "bad value \"water\" for --scenes: unknown scene \"water\""},
        BadArguments{"unknownLongOption", "--zoom 3 --bogus 1", "unknown option \"--bogus\""},
        BadArguments{"unknownShortOption", "-x", "unknown option \"-x\""},
        BadArguments{"strayWord", "report", "unexpected argument \"report\""},
        BadArguments{"optionTwice", "--crop 40 --crop 50", "--crop is given more than once"},
        BadArguments{"baselineTwice", "--baseline a --baseline b --baseline a", "--baseline a is given twice"},
        BadArguments{"baselineHistoryTooLong",
                     "--baseline a --baseline b --baseline c --baseline d --baseline e --baseline f --baseline g",
                     "--baseline is given 7 times; a history of at most 6 runs keeps the chart legible"},
        BadArguments{"emptyCsvPath", "--csv ''", "bad value \"\" for --csv: an empty path names no file"},
        BadArguments{"emptyOutDirectory", "--out ''", "bad value \"\" for --out: an empty path names no file"},
        BadArguments{"csvAndSheetOnOnePath", "--csv same --sheet same",
                     "the CSV and the contact sheet would both be written to "},
        BadArguments{"csvOnThePage", "--out r --csv r/./index.html",
                     "the CSV and the HTML page would both be written to "}),
    [](const testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

// One obstacle to writing: prepare puts it in place, and arguments point an output at it.
struct UnwritableOutput {
    // Used as the gtest instance name, under the same rules as for the bad arguments.
    const char* name;
    const char* prepare;    // shell commands run in the working directory first
    const char* arguments;  // outputs that can't be written
    // Searched for anywhere in standard error, so it can be a fragment from the middle of the
    // message.
    const char* reason;
};

void PrintTo(const UnwritableOutput& output, std::ostream* out) { *out << output.arguments; }

class MeasureUnwritableOutput : public testing::TestWithParam<UnwritableOutput> {};

// Every staging directory a run made, anywhere under the directory.
std::vector<std::string> stagesUnder(const std::string& directory)
{
    std::vector<std::string> stages;
    // Searches subdirectories too, since a stage may lie next to an output that is not at the top.
    // The marker may stand anywhere in the name, so text before or after it does not hide a stage.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
        if (entry.path().filename().string().find("jaglens-measure-partial") != std::string::npos)
            stages.push_back(entry.path().string());
    return stages;
}

// Found before anything is measured: no reference frame is rendered, and
// nothing is left behind.
TEST_P(MeasureUnwritableOutput, FailsBeforeMeasuringNamingThePathAndTheReason)
{
    // The cd happens in the shell that std::system starts and leaves the test process where it is.
    // Cases with nothing to prepare use "true", because the && needs a command after it.
    const std::string prepare = "cd '" + testing_support::workingDirectory() + "' && " + GetParam().prepare;
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    // Some cases create report/ themselves, so the check at the end compares with the state before
    // the run instead of expecting no directory.
    const bool reportBefore = fs::exists("report");
    const ToolRun run = runQuickMeasurement("none", GetParam().arguments);
    // A path that cannot be written ends the run with 1, unlike a malformed command line, which
    // ends it with 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("Runtime assertion failed"));
    EXPECT_THAT(run.err, HasSubstr(GetParam().reason));
    // The progress output mentions reference frames once rendering starts, so the absence of these
    // words shows that the refusal came first.
    EXPECT_THAT(run.err, Not(HasSubstr("reference frame")));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fs::exists("report"), reportBefore) << "the refused run left its report directory";
    EXPECT_THAT(stagesUnder("."), testing::IsEmpty());
}

// Each obstacle isolates one reason. The link points to an ordinary file, so only the link itself
// can be objected to. Opening a FIFO for writing blocks until somebody reads it, so a tool that
// tried would hang instead of failing. The first index.html has no measure-run.txt beside it and
// counts as the user's. In the crops case the shell's printf turns the escaped \n into line
// breaks, giving a list that names a.png but not notes.txt, so only the latter stands in the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureUnwritableOutput,
    testing::Values(
        UnwritableOutput{"outDirectoryUnderAFile", "touch plain", "--out plain/report",
                         "Could not create the output directory " },
        UnwritableOutput{"csvIsADirectory", "mkdir -p taken", "--out report --csv taken", "taken: it is a directory"},
        UnwritableOutput{"csvIsACharacterDevice", "true", "--out report --csv /dev/full",
                         "Cannot write /dev/full: it is a character device, not a regular file"},
        UnwritableOutput{"csvIsASymbolicLink", "touch target.csv && ln -s target.csv link.csv",
                         "--out report --csv link.csv", "link.csv: it is a symbolic link, which is not followed"},
        UnwritableOutput{"sheetIsAFifoNobodyReads", "mkfifo pipe", "--out report --sheet pipe",
                         "pipe: it is a FIFO, not a regular file"},
        UnwritableOutput{"intermediatesUnderAFile", "touch plain", "--out report --intermediates plain/images",
                         "Could not create the output directory "},
        UnwritableOutput{"pageNameTakenByAFileOfItsOwn", "mkdir -p report && echo mine > report/index.html",
                         "--out report",
                         "report/index.html: jaglens-measure did not write it (measure-run.txt does not list it), "
                         "so it is not replaced"},
        UnwritableOutput{"fileOfItsOwnInTheCropsOfAnEarlierReport",
                         "mkdir -p report/crops && touch report/crops/a.png report/crops/notes.txt && "
                         "printf 'jaglens-measure report\\nfile crops/a.png\\n' > report/measure-run.txt",
                         "--out report", "it holds crops/notes.txt, which jaglens-measure did not write"},
        UnwritableOutput{"intermediatesElsewhereHoldAFileOfTheirOwn", "mkdir -p images && touch images/notes.txt",
                         "--out report --intermediates images",
                         "it holds notes.txt, which jaglens-measure did not write; give an empty or new directory"}),
    [](const testing::TestParamInfo<UnwritableOutput>& info) { return std::string(info.param.name); });

TEST(Measure, FullStandardOutputEndsWithOneAndTheReasonAndNoSuccessMessage)
{
    // Built by hand because runMeasure redirects standard output to a file of its own. Writes to
    // /dev/full fail with ENOSPC, whose text is the "No space left on device" expected below.
    const std::string command = "'" + measure_test::measureBinary() + "' --run-dir '" +
                                testing_support::workingDirectory() +
                                "' --configs none --scenes geometry3d --frames 2 --timing-frames 1 --out report"
                                " > /dev/full 2> table-errors.txt";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << "status " << raw;
    const std::string errors = testing_support::readWholeFile("table-errors.txt");
    EXPECT_THAT(errors, HasSubstr("Could not write the table to standard output: No space left on device"));
    // The message that names the finished report starts with "wrote" and must not appear when the
    // table was lost.
    EXPECT_THAT(errors, Not(HasSubstr("wrote")));
    // The device node must still be what it was: a tool that put a regular file in the place of
    // its output would have replaced it.
    struct stat device;
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}

// A file size limit stands in for a disk that fills during the run: the
// small outputs fit, a picture does not.
const char* const fileSizeLimit =
    "MESA_SHADER_CACHE_DISABLE=true sh -c 'trap \"\" XFSZ; exec \"$0\" \"$@\"' prlimit --fsize=65536";

TEST(Measure, OutputThatDoesNotFitEndsTheRunWithNothingOfItLeft)
{
    // The wrapper ignores SIGXFSZ, and an ignored signal stays ignored across exec. Without that,
    // the first write past 65536 bytes would kill the tool; with it, the write fails and the tool
    // can report the error. In the sh -c call prlimit becomes $0, and the binary with its
    // arguments follows in "$@". Mesa's shader cache is turned off because its files would fall
    // under the same limit. A crop of 200 at zoom 4 is 800 pixels wide, which makes the pictures
    // large.
    const ToolRun run = runQuickMeasurement("none", "--scenes geometry3d --crop 200 --zoom 4 --out report",
                                            fileSizeLimit);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(": File too large"));
    EXPECT_THAT(run.err, Not(HasSubstr("wrote")));
    // The table is not printed when an output file has failed, so a reader of standard output does
    // not get figures from a run that ended in an error.
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists("report")) << "the failed run left a report directory";
    EXPECT_THAT(stagesUnder("."), testing::IsEmpty());
}

TEST(Measure, AFailedRunLeavesTheEarlierReportAsItWasAndTheNextReplacesOnlyWhatTheToolWrote)
{
    // The three runs share these outputs so that each meets the files of the one before. The CSV
    // lies outside report/ and has to be kept or replaced along with it.
    const std::string outputs = "--scenes geometry3d --out report --csv figures.csv --crop 200 --zoom 4";
    ASSERT_EQ(runQuickMeasurement("none", outputs).status, 0);
    // Added after the run, so measure-run.txt does not list it and the tool has to treat it as the
    // user's.
    testing_support::writeWholeFile("report/notes.txt", "mine\n");
    // Taken after notes.txt is written, so the comparison covers the user's file as well as the
    // tool's.
    const std::map<std::string, std::string> before = treeOf("report");
    const std::string figures = testing_support::readWholeFile("figures.csv");

    // Measures smaa where the earlier run measured none, so a single file replaced too early would
    // make the trees differ.
    const ToolRun failed = runQuickMeasurement("smaa", outputs, fileSizeLimit);
    EXPECT_EQ(failed.status, 1);
    EXPECT_THAT(failed.err, HasSubstr(": File too large"));
    // EXPECT_TRUE with == keeps a failure from printing the contents of all the images, as
    // EXPECT_EQ would.
    EXPECT_TRUE(treeOf("report") == before) << "the failed run changed the earlier report";
    EXPECT_EQ(testing_support::readWholeFile("figures.csv"), figures);
    EXPECT_THAT(stagesUnder("."), testing::IsEmpty());

    // A complete run replaces the earlier one's files, removes those it does
    // not write again, and leaves the file it did not write.
    ASSERT_EQ(runQuickMeasurement("smaa", outputs).status, 0);
    EXPECT_EQ(testing_support::readWholeFile("report/notes.txt"), "mine\n");
    // The first run wrote this crop and the last one did not, so it has to go, although notes.txt
    // stays.
    EXPECT_FALSE(fs::exists("report/crops/geometry3d/none.png"));
    EXPECT_TRUE(fs::exists("report/crops/geometry3d/smaa.png"));
    EXPECT_THAT(filesIn("report/intermediates"), UnorderedElementsAreArray({"smaa-edges.png", "smaa-weights.png"}));
    EXPECT_THAT(testing_support::readWholeFile("figures.csv"), HasSubstr("\nsmaa,geometry3d,"));
    // The leading line break matches the start of a row, so "none" elsewhere in a row does not
    // count.
    EXPECT_THAT(testing_support::readWholeFile("figures.csv"), Not(HasSubstr("\nnone,")));
    EXPECT_THAT(stagesUnder("."), testing::IsEmpty());
}

// The report goes in place in one step: a run killed right at it leaves
// the earlier report whole (but for a directory of the user's it had
// carried over, which the next run gives back), and the next run replaces
// it whole. The kill comes from strace, at the commit's swap.
TEST(Measure, ARunKilledAtItsCommitLeavesTheEarlierReportWholeAndTheNextGivesBackWhatItHeld)
{
    const std::string outputs = "--scenes geometry3d --out report";
    ASSERT_EQ(runQuickMeasurement("none", outputs).status, 0);
    // The user's content comes in two forms, a file beside the tool's files and a directory with a
    // file in it, because the killed run may treat them differently.
    testing_support::writeWholeFile("report/notes.txt", "mine\n");
    fs::create_directory("report/mine");
    testing_support::writeWholeFile("report/mine/a.txt", "also mine\n");
    std::map<std::string, std::string> before = treeOf("report");

    // The first renameat2 checks that the file system can swap; the second swaps.
    const ToolRun killed = runQuickMeasurement(
        "smaa", outputs, "strace -f -o /dev/null -e trace=renameat2 -e inject=renameat2:signal=SIGKILL:when=2");
    // The exact value is left open: death by SIGKILL can arrive as 137, which is 128 + 9, from a
    // shell in between, or as -1 if the shell itself ends by the signal.
    EXPECT_NE(killed.status, 0);
    std::map<std::string, std::string> after = treeOf("report");
    // Shows that the kill came late enough. Had it struck before the directory was moved, the
    // comparison below would pass without testing the state right at the swap.
    EXPECT_EQ(after.count("mine/a.txt"), 0u) << "the killed run had not carried the directory over yet";
    // The directory is taken out of both trees, since its content is away at this point. Erasing
    // "mine" from after does nothing if the directory itself is gone too.
    before.erase("mine");
    before.erase("mine/a.txt");
    after.erase("mine");
    EXPECT_TRUE(after == before) << "the killed run left a mixed report";

    // This run has two tasks: to put its own report in place and to bring back what the killed run
    // had moved.
    ASSERT_EQ(runQuickMeasurement("smaa", outputs).status, 0);
    EXPECT_EQ(testing_support::readWholeFile("report/notes.txt"), "mine\n");
    EXPECT_EQ(testing_support::readWholeFile("report/mine/a.txt"), "also mine\n");
    EXPECT_THAT(filesIn("report/intermediates"), UnorderedElementsAreArray({"smaa-edges.png", "smaa-weights.png"}));
    EXPECT_FALSE(fs::exists("report/crops/geometry3d/none.png"));
    // The stage left by the killed run has to be gone too, not just the one of this run.
    EXPECT_THAT(stagesUnder("."), testing::IsEmpty());
}

TEST(Measure, SameSettingsAreMeasuredOnceAndListedUnderEveryName)
{
    // p1 is short for p1-none and p6 for p6-smaa, so the four names stand for two different
    // settings.
    const ToolRun run = runQuickMeasurement("p1,none,p6,smaa", "--scenes geometry3d --out report");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("[2/4] none: the settings of p1-none, measured once"));
    EXPECT_THAT(run.err, HasSubstr("[4/4] smaa: the settings of p6-smaa, measured once"));
    EXPECT_THAT(run.out, HasSubstr("\n| p1-none, none | "));
    EXPECT_THAT(run.out, HasSubstr("\n| p6-smaa, smaa | "));
    // The Markdown table joins the names in one row, so none must not start a row of its own.
    EXPECT_THAT(run.out, Not(HasSubstr("\n| none | ")));
    const Figures csv = parseCsv(testing_support::readWholeFile("report/measure.csv"));
    // The CSV keeps a row for each name: four names times one scene and the pooled row make eight.
    EXPECT_EQ(csv.size(), 4u * 2u);
    // Compares the full column maps, timings included; two separate measurements would hardly
    // agree on those. parseCsv keeps the configuration and scene columns out of the map, so the
    // differing names do not disturb the comparison.
    EXPECT_EQ(csv.at("none/all"), csv.at("p1-none/all"));
    EXPECT_EQ(csv.at("smaa/geometry3d").at("same_settings"), "p6-smaa smaa");
}

TEST(Measure, WithoutADisplayItSaysSoPlainlyAndWritesNothing)
{
    // env removes both variables for the tool alone; the test process keeps its display.
    const ToolRun run = runQuickMeasurement("none", "--out report", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("jaglens-measure needs an X display whose server offers OpenGL"));
    EXPECT_THAT(run.err, HasSubstr("xvfb-run"));
    // A missing display is something the user can put right, so it gets a plain message and not
    // the form of an internal check.
    EXPECT_THAT(run.err, Not(HasSubstr("Runtime assertion failed")));
    EXPECT_FALSE(fs::exists("report"));
}

// One state of a run directory that the tool has to turn down, set up by prepare.
struct MissingData {
    // Serves as instance name and, behind "data-", as the name of the case's directory.
    const char* name;
    const char* prepare;   // shell commands run in a directory of the case's own
    const char* runDirectory;  // as given to --run-dir; empty: none
    const char* reason;
};

// Prints the name, since runDirectory is empty in one case and would say nothing.
void PrintTo(const MissingData& data, std::ostream* out) { *out << data.name; }

class MeasureWithoutItsData : public testing::TestWithParam<MissingData> {};

// Refused like a bad argument, before anything is written, error.log included.
TEST_P(MeasureWithoutItsData, SaysWhatTheRunDirectoryLacksAndHowToNameIt)
{
    const std::string directory = std::string("data-") + GetParam().name;
    fs::create_directory(directory);
    ASSERT_EQ(std::system(("cd '" + directory + "' && " + GetParam().prepare).c_str()), 0);
    // Taken after prepare has run, so the case's own files are not mistaken for output. A set
    // makes the comparison independent of the order in which the directory is listed.
    const std::set<std::string> before = [&] {
        std::vector<std::string> names = filesIn(directory);
        return std::set<std::string>(names.begin(), names.end());
    }();
    const std::string runDirectory = GetParam().runDirectory;
    // The tool starts inside the case's directory, so both "." and a relative name refer to it.
    // Without the option the message names "." as well, which shows the default.
    const ToolRun run = runMeasure(runDirectory.empty() ? "" : "--run-dir " + runDirectory,
                                   "cd '" + directory + "' &&");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(GetParam().reason));
    EXPECT_THAT(run.err, HasSubstr("--run-dir DIR (a build stages one in build/run)"));
    const std::vector<std::string> after = filesIn(directory);
    EXPECT_EQ(std::set<std::string>(after.begin(), after.end()), before) << "the refused run wrote something";
}

// In fontOnly, textures exists but as a plain file, and the tool still has to call it missing: the
// name alone is not enough, it must be a directory. The first case lists three missing entries and
// this one two, so the wording of both lists is covered.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureWithoutItsData,
    testing::Values(MissingData{"noRunDirectoryGiven", "true", "",
                                "the run directory \".\" lacks shaders/, textures/ and font.ttf"},
                    MissingData{"fontOnly", "touch font.ttf && touch textures", ".",
                                "the run directory \".\" lacks shaders/ and textures/"},
                    MissingData{"absent", "true", "absent", "the run directory \"absent\" is not a directory"}),
    [](const testing::TestParamInfo<MissingData>& info) { return std::string(info.param.name); });

// A choice of crop, zoom and content whose contact sheet goes over the limits.
struct OversizedSheet {
    const char* name;
    int pictures;  // this many 200 x 200 pictures to measure, or none: the scenes
    const char* arguments;
    const char* size;  // the sheet's size in the refusal
};

void PrintTo(const OversizedSheet& sheet, std::ostream* out) { *out << sheet.arguments; }

class MeasureOversizedSheet : public testing::TestWithParam<OversizedSheet> {};

// Refused with 2 before the reference is rendered, having written nothing.
TEST_P(MeasureOversizedSheet, IsRefusedBeforeMeasuringWithItsSize)
{
    std::string pictures;
    for (int i = 0; i < GetParam().pictures; ++i) {
        const std::string name = "flat-" + std::to_string(i) + ".png";
        // As large as the crop of 200 used with these pictures, so a crop can take in the whole
        // image.
        testing_support::Image picture(200, 200);
        std::fill(picture.rgba.begin(), picture.rgba.end(), uint8_t(128));
        std::string reason;
        ASSERT_TRUE(picture.savePNG(name, 3, reason)) << reason;
        // Adds one --image option per picture; with pictures set to 0 the string stays empty and
        // the tool measures its scenes.
        pictures += " --image " + name;
    }
    const ToolRun run = runMeasure("--run-dir '" + testing_support::workingDirectory() + "' --timing-frames 1 --out " +
                                   "report " + GetParam().arguments + pictures);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(std::string("jaglens-measure: the contact sheet would be ") + GetParam().size));
    EXPECT_THAT(run.err, HasSubstr("it may have at most 40 megapixels and 16384 pixels on a side: choose a smaller "
                                   "--crop or --zoom, or fewer configurations, scenes or pictures"));
    // The size follows from the options and the number of pictures, so it can be refused before
    // anything is rendered.
    EXPECT_THAT(run.err, Not(HasSubstr("reference frame")));
    EXPECT_FALSE(fs::exists("report"));
}

// The cases reach the limits in different ways. Six scenes at 200 x 8 are 9600 pixels of crops in
// a width of 9889, and the height of 22948 exceeds 16384. At zoom 4 both sides fit, but 5089 x
// 11748 is about 59.8 million pixels, over the 40 allowed. Eleven pictures at 1600 each make
// 17600, so there it is the width that is too large.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureOversizedSheet,
    testing::Values(OversizedSheet{"scenesAtTheLargestCropAndZoom", 0, "--crop 200 --zoom 8",
                                   "9889 x 22948 pixels (227 megapixels)"},
                    OversizedSheet{"scenesOverFortyMegapixels", 0, "--crop 200 --zoom 4",
                                   "5089 x 11748 pixels (60 megapixels)"},
                    OversizedSheet{"elevenPicturesTooWide", 11, "--crop 200 --zoom 8",
                                   "17913 x 9876 pixels (177 megapixels)"}),
    [](const testing::TestParamInfo<OversizedSheet>& info) { return std::string(info.param.name); });

// The run directory has what the tool looks for, but a file in it is
// missing: the viewer's own check reports it.
TEST(Measure, FailedCheckExitsWithOneAfterItsReport)
{
    const fs::path partial = fs::path(testing_support::workingDirectory()) / "partial";
    // An empty textures directory satisfies the check for the directory, which would end the run
    // with 2, so the run gets as far as loading a texture.
    fs::create_directories(partial / "textures");
    // Without the recursive option fs::copy takes the files directly in shaders/ and does not
    // descend into subdirectories.
    fs::copy(fs::path(testing_support::workingDirectory()) / "shaders", partial / "shaders");
    fs::copy(fs::path(testing_support::workingDirectory()) / "font.ttf", partial / "font.ttf");
    const ToolRun missingData = runMeasure("--run-dir '" + partial.string() + "' --out report");
    // Status 1 and not 2: the run directory was accepted, and the failure came from a file inside
    // it.
    EXPECT_EQ(missingData.status, 1);
    EXPECT_THAT(missingData.err, HasSubstr("Runtime assertion failed"));
    EXPECT_THAT(missingData.err, HasSubstr("textures/grass.tga"));
    // The same report also goes to error.log in the run directory, here the partial copy, not the
    // directory the tool was started from.
    EXPECT_THAT(testing_support::readWholeFile((partial / "error.log").string()), HasSubstr("textures/grass.tga"));
    EXPECT_EQ(missingData.out, "");
    EXPECT_FALSE(fs::exists("report")) << "the failed run left its report directory";
}

}  // namespace
