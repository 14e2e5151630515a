// --baseline: what an earlier report directory must hold to be compared
// with (a table of directories that are refused, and why), and the changes
// and verdicts a comparison comes to.
#include <filesystem>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "measure/report/Baseline.h"
#include "support/GLTestContext.h"
#include "tools/MeasureRun.h"

using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

namespace {

// Builds report directories on disk and checks what readBaseline accepts from them, then what
// compareWithBaseline makes of an accepted one. The refusal tests start from one good manifest and
// one good CSV row and spoil a single thing, so the message can be traced to that change. The
// comparison tests skip the files and fill a Baseline by hand, pairing it with a list of current
// configurations and reading the verdict lines and tables left in a ReportContent. The last test
// goes through the tool itself to check that a refusal comes before any output.
const std::string goodManifest = "jaglens-measure report\nversion 0.1.0\ndate 2026-12-21 14:58\nload 5.2 to 6.1\n"
                                 "run scenes\ntiming-frames 101\ntime 40\nframes 16\nfile index.html\n"
                                 "file measure.csv\nfile measure-run.txt\n";
// The order of these columns matters to smaaRowWith, which pairs names and fields by index. Both
// strings end in a newline that it cuts off before splitting.
const std::string header = "configuration,scene,settings,draw_ms,post_ms,frame_ms,mae,psnr_db,edge_mae,"
                           "edge_psnr_db,flicker,pixels,edge_pixels,reference_change,draw_ms_q1,draw_ms_q3,"
                           "post_ms_q1,post_ms_q3,frame_ms_q1,frame_ms_q3,load_average,same_settings\n";
// The settings field is quoted because it contains commas. Both costs that are read back lie
// between their quartiles, post 7.6 in 7.4 to 7.8 and frame 10.6 in 10.4 to 10.8, so the row
// passes the order check until a test changes it.
const std::string smaaRow = "smaa,all,\"1.0x1.0 OGSSAA, 1xMSAA (0 SSAA), SMAA\",3.1,7.6,10.6,4.05,24.91,11.66,20.68,"
                            "1.52,398400,76523,2.02,3.0,3.2,7.4,7.8,10.4,10.8,6.10,smaa\n";

// One directory to build and a part of the message it must be refused with. The name also becomes
// the directory's suffix and the test's name, so it has to be unique and made of letters, digits
// or underscores.
struct BadBaseline {
    const char* name;
    const char* manifest;  // null: none written; "" the good one
    const char* csv;       // null: none written; "" a good one
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; otherwise a
// failure would show the struct as raw bytes.
void PrintTo(const BadBaseline& bad, std::ostream* out) { *out << bad.name; }

class BaselineRefused : public testing::TestWithParam<BadBaseline> {};

TEST_P(BaselineRefused, withTheReasonBeforeAnythingIsMeasured)
{
    const BadBaseline& bad = GetParam();
    // The path is made absolute here and expected unchanged at the start of the message, since the
    // refusal quotes the directory as it was passed in.
    const fs::path directory = fs::absolute(std::string("baseline-") + bad.name);
    fs::create_directory(directory);
    if (bad.manifest)
        testing_support::writeWholeFile((directory / "measure-run.txt").string(),
                                        *bad.manifest ? bad.manifest : goodManifest);
    if (bad.csv)
        testing_support::writeWholeFile((directory / "measure.csv").string(),
                                        *bad.csv ? bad.csv : header + smaaRow);
    Baseline baseline;
    std::string error;
    // The arguments stand for a run over the scenes (false: no picture run) at animation time 40,
    // which is the time in the good manifest. The cases pictureRun and otherTime are refused
    // because they disagree with these two.
    EXPECT_FALSE(readBaseline(directory.string(), false, 40.0f, baseline, error));
    EXPECT_THAT(error, testing::StartsWith("--baseline " + directory.string() + ": "));
    EXPECT_THAT(error, HasSubstr(bad.reason));
}

// Where the fault is in the manifest, a good CSV is still written, so the CSV can't be the cause.
// In csvElsewhere the file even exists, but the manifest doesn't list it and that decides. The CSV
// cases pair the good manifest with a short header of nine columns: shortLine has three fields
// against those nine, and in openQuote the quote never closes and swallows the commas after it, so
// the expected text stops before the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaselineRefused,
    testing::Values(
        BadBaseline{"noManifest", nullptr, "", "not a report directory of jaglens-measure: its measure-run.txt can't "
                                               "be read (No such file or directory)"},
        BadBaseline{"manifestOfSomethingElse", "hello\n", "", "not a report directory of jaglens-measure: "},
        BadBaseline{"intermediatesDirectory", "jaglens-measure intermediates\nfile a.png\n", "",
                    "does not describe a report"},
        BadBaseline{"manifestLeavingTheDirectory", "jaglens-measure report\nrun scenes\nfile ../../etc/passwd\n", "",
                    "names a path outside the directory"},
        BadBaseline{"pictureRun", "jaglens-measure report\nrun pictures\nfile measure.csv\n", "",
                    "a report of a picture run (--image), but this run measures the scenes"},
        BadBaseline{"otherTime", "jaglens-measure report\nrun scenes\ntime 30\nfile measure.csv\n", "",
                    "measured at animation time 30, this run at 40: its edge errors do not compare"},
        BadBaseline{"csvElsewhere", "jaglens-measure report\nrun scenes\ntime 40\nfile index.html\n", "",
                    "the run that wrote it put its CSV elsewhere (--csv)"},
        BadBaseline{"csvMissing", "", nullptr, "its measure.csv can't be read: No such file or directory"},
        BadBaseline{"csvWithoutSpreads", "",
                    "configuration,scene,settings,draw_ms,post_ms,frame_ms,edge_mae\nsmaa,all,x,1,2,3,4\n",
                    "its measure.csv has no column frame_ms_q1: it comes from a jaglens-measure that did not keep the "
                    "spread of its costs"},
        BadBaseline{"shortLine", "", "configuration,scene,edge_mae,frame_ms,frame_ms_q1,frame_ms_q3,post_ms,"
                                     "post_ms_q1,post_ms_q3\nsmaa,all,4\n",
                    "line 2 of its measure.csv has 3 fields, its header 9"},
        BadBaseline{"openQuote", "", "configuration,scene,edge_mae,frame_ms,frame_ms_q1,frame_ms_q3,post_ms,"
                                     "post_ms_q1,post_ms_q3\n\"smaa,all,4,1,1,1,1,1,1\n",
                    "line 2 of its measure.csv has "},
        BadBaseline{"notANumber", "", "configuration,scene,edge_mae,frame_ms,frame_ms_q1,frame_ms_q3,post_ms,"
                                      "post_ms_q1,post_ms_q3\nsmaa,all,many,1,1,1,1,1,1\n",
                    "line 2 of its measure.csv holds \"many\" as edge_mae, which is no number"}),
    [](const testing::TestParamInfo<BadBaseline>& info) { return std::string(info.param.name); });

TEST(BaselineRefused, aDirectoryThatIsNoneOrHasAFifoInPlaceOfItsCsv)
{
    Baseline baseline;
    std::string error;
    EXPECT_FALSE(readBaseline("absent", false, 40.0f, baseline, error));
    EXPECT_EQ(error, "--baseline absent: no such directory");
    testing_support::writeWholeFile("plain", "x");
    EXPECT_FALSE(readBaseline("plain", false, 40.0f, baseline, error));
    EXPECT_EQ(error, "--baseline plain: not a directory");

    fs::create_directory("fifo");
    testing_support::writeWholeFile("fifo/measure-run.txt", goodManifest);
    // Opening a FIFO for reading normally blocks until something writes to it, so a reader that
    // didn't look at the file type first would hang here instead of failing. The step is asserted
    // because without the FIFO the refusal below would be about a missing file.
    ASSERT_EQ(std::system("mkfifo fifo/measure.csv"), 0);
    EXPECT_FALSE(readBaseline("fifo", false, 40.0f, baseline, error));
    EXPECT_EQ(error,
              "--baseline fifo: its measure.csv can't be read: \"fifo/measure.csv\" is a FIFO, not a regular file.");
}

// The good row with one field replaced.
std::string smaaRowWith(const std::string& column, const std::string& value)
{
    const std::vector<std::string> names = measure_test::splitFields(header.substr(0, header.size() - 1), ',');
    std::vector<std::string> fields = measure_test::splitFields(smaaRow.substr(0, smaaRow.size() - 1), ',');
    std::string row;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string field = names[i] == column ? value : fields[i];
        // A field with a comma is put back in quotes, which keeps the settings and a value such as
        // 1,5 in one column. Unquoted, the row would have too many fields and be refused for its
        // length rather than for the figure under test.
        row += (i ? "," : "") + (field.find(',') != std::string::npos ? "\"" + field + "\"" : field);
    }
    return row + "\n";
}

// The baseline of this manifest and CSV as read; `error` empty when it was.
Baseline readWith(const std::string& manifest, const std::string& csv, std::string& error)
{
    fs::create_directories("hostile");
    testing_support::writeWholeFile("hostile/measure-run.txt", manifest);
    testing_support::writeWholeFile("hostile/measure.csv", csv);
    Baseline baseline;
    error.clear();
    // Callers take an empty error to mean that the baseline was accepted, so a refusal that gives
    // no reason is turned into a text of its own.
    if (!readBaseline("hostile", false, 40.0f, baseline, error) && error.empty())
        error = "refused without a reason";
    return baseline;
}

std::string refusalOf(const std::string& manifest, const std::string& csv)
{
    std::string error;
    readWith(manifest, csv, error);
    return error;
}

// Figures no run writes, from a seeded generator over every column the
// comparison reads: each is refused with its line, column and row.
TEST(BaselineRefused, figuresThatAreNotFiniteInRangeOrPlainDecimalsNamingTheRowAndColumn)
{
    // Each name must occur in the header exactly as written; otherwise smaaRowWith replaces
    // nothing and the good row is accepted.
    const std::vector<std::string> columns = {"edge_mae",    "frame_ms",   "frame_ms_q1", "frame_ms_q3",
                                              "post_ms",     "post_ms_q1", "post_ms_q3"};
    // Several of these are numbers to a lenient parser: strtod takes 0x10 as 16 and 1e3 as 1000.
    // The spelling has to be checked as well as the value.
    const std::vector<std::string> values = {"inf",   "-inf",  "nan",  "1e308",    "0x10",     "-1",  "-0.5", "1e3",
                                             " 1",    "1.",    ".5",   "+1",       "1,5",      "many", "INF",
                                             "2000000.0", "99999999999999999999999", "1.5e-3", "0X1P3", "--1"};
    // Sixty draws from 7 columns and 20 values can't reach all 140 pairs. The seed makes a failure
    // repeatable with the same standard library, and the trace names the pair.
    std::mt19937 random(1234);
    for (int round = 0; round < 60; ++round) {
        const std::string& column = columns[std::uniform_int_distribution<size_t>(0, columns.size() - 1)(random)];
        const std::string& value = values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
        SCOPED_TRACE(column + " = " + value);
        const std::string error = refusalOf(goodManifest, header + smaaRowWith(column, value));
        EXPECT_THAT(error, HasSubstr("line 2 of its measure.csv holds "));
        EXPECT_THAT(error, HasSubstr(" as " + column + ", which "));
        EXPECT_THAT(error, HasSubstr("(the row of \"smaa\" in \"all\")"));
    }
    // An edge error beyond 255 levels, a cost left out, quartiles out of order.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {smaaRowWith("edge_mae", "255.5"), "255.5 as edge_mae, which lies outside 0 to 255 levels"},
        {smaaRowWith("post_ms", ""), "no figure as post_ms, which every row has"},
        {smaaRowWith("frame_ms", "10.9"),
         "frame_ms 10.9 between its quartiles frame_ms_q1 10.4 and frame_ms_q3 10.8, which are not in order"},
        {smaaRowWith("post_ms_q1", "7.7"),
         "post_ms 7.6 between its quartiles post_ms_q1 7.7 and post_ms_q3 7.8, which are not in order"}};
    for (const auto& [row, reason] : cases)
        EXPECT_THAT(refusalOf(goodManifest, header + row), HasSubstr(reason)) << row;
    // A picture without a reference has no edge error: an empty one is none, not a fault.
    std::string error;
    const Baseline baseline = readWith(goodManifest, header + smaaRowWith("edge_mae", ""), error);
    EXPECT_EQ(error, "");
    // A missing edge error is held as NaN, which equals nothing, itself included, so it has to be
    // tested with isnan.
    EXPECT_TRUE(std::isnan(baseline.figures.at("smaa").at("all").edgeError));
}

TEST(BaselineRefused, aManifestWhoseTimeOrLoadIsNoPlainNumber)
{
    auto manifestWith = [](const std::string& key, const std::string& value) {
        std::string manifest = goodManifest;
        // The newline before the key and the space after it keep the match to a whole key at the
        // start of a line. The 2 skips those two characters, so the replacement covers the value
        // up to the next newline: time 40 becomes time 0x28. The key must be in the good manifest,
        // below its first line.
        const size_t at = manifest.find("\n" + key + " ") + key.size() + 2;
        return manifest.replace(at, manifest.find('\n', at) - at, value);
    };
    // Both 0x28 and 4e1 amount to 40, the time this run uses, so a lenient reader would find the
    // times equal and accept them. Only the spelling can cause the refusal.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {manifestWith("time", "0x28"), "gives the animation time as \"0x28\", which is no number"},
        {manifestWith("time", "4e1"), "gives the animation time as \"4e1\", which is no number"},
        {manifestWith("load", "inf to inf"), "gives the load average as \"inf to inf\", which is no range"},
        {manifestWith("load", "6.1 to 5.2"), "gives the load average as \"6.1 to 5.2\", which is no range"},
        {manifestWith("load", "-1 to 2"), "gives the load average as \"-1 to 2\", which is no range"}};
    for (const auto& [manifest, reason] : cases)
        EXPECT_THAT(refusalOf(manifest, header + smaaRow), HasSubstr(reason)) << manifest;
    std::string error;
    // Two dashes are the accepted way to say that the load is unknown; the baseline is still read,
    // with NaN as its load.
    const Baseline unknownLoad = readWith(manifestWith("load", "- to -"), header + smaaRow, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(std::isnan(unknownLoad.lowestLoad));
}

TEST(Baseline, readsEachConfigurationsEdgeErrorAndCostsWithTheirSpreads)
{
    fs::create_directory("good");
    testing_support::writeWholeFile("good/measure-run.txt", goodManifest);
    testing_support::writeWholeFile("good/measure.csv", header + smaaRow);
    Baseline baseline;
    std::string error;
    ASSERT_TRUE(readBaseline("good", false, 40.0f, baseline, error)) << error;
    EXPECT_EQ(baseline.description, "jaglens-measure 0.1.0, 2026-12-21 14:58, load average 5.2 to 6.1");
    EXPECT_DOUBLE_EQ(baseline.lowestLoad, 5.2);
    EXPECT_DOUBLE_EQ(baseline.highestLoad, 6.1);
    const CellResult& smaa = baseline.figures.at("smaa").at("all");
    EXPECT_DOUBLE_EQ(smaa.edgeError, 11.66);
    // A scene run keeps two costs per cell, frame first and post second, though the CSV has
    // draw_ms too. The count is asserted because the lines below index into the list.
    ASSERT_EQ(smaa.costs.size(), 2u);
    EXPECT_DOUBLE_EQ(smaa.costs[0].median, 10.6);  // frame
    EXPECT_DOUBLE_EQ(smaa.costs[0].low, 10.4);
    EXPECT_DOUBLE_EQ(smaa.costs[1].high, 7.8);  // post
}

TEST(Baseline, aVerdictSaysWhatChangedBeyondTheNoise)
{
    const std::vector<CostKind> scene = costKinds(false);
    // The numbers are directions: -1 is better, 0 is within the noise and 1 is worse. The costs
    // follow the order of costKinds(false), frame and then post.
    struct Case {
        int error;
        std::vector<int> costs;
        const char* verdict;
    };
    // A mixed verdict names what got better before what got worse, whatever the order of the
    // measures, as the last case shows with post ms ahead of the edge error.
    const Case cases[] = {
        {0, {0, 0}, "no change beyond the noise"},
        {-1, {0, 0}, "better (edge error)"},
        {0, {1, 0}, "worse (frame ms)"},
        {-1, {-1, -1}, "better (edge error, frame ms, post ms)"},
        {-1, {1, 0}, "mixed: better edge error, worse frame ms"},
        {1, {0, -1}, "mixed: better post ms, worse edge error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changeVerdict(c.error, c.costs, scene), c.verdict);
}

TEST(Baseline, comparisonGivesTheChangePerConfigurationAndCellAndNamesWhatIsNew)
{
    Baseline baseline;
    baseline.directory = "before";
    baseline.description = "jaglens-measure 0.1.0, 2026-12-21 14:58, load average 5.2 to 6.1";
    baseline.costs = costKinds(true);
    baseline.cells = {"frame", "all"};
    // smaa's error fell by 0.5; none's cost rose beyond its spread; fxaa's stayed within it.
    baseline.figures["smaa"]["frame"] = {2.5, {{4.0, 3.9, 4.1}}};
    baseline.figures["smaa"]["all"] = {2.5, {{4.0, 3.9, 4.1}}};
    // The post cost goes from 0.9 to 1.1 here to 1.9 to 2.1 in the current run. The ranges lie
    // apart, so the rise counts as worse.
    baseline.figures["none"]["all"] = {5.0, {{1.0, 0.9, 1.1}}};
    // Against 2.0 to 2.3 now, this range of 1.8 to 2.2 overlaps, so the median's step from 2.0 to
    // 2.1 is taken as noise.
    baseline.figures["fxaa"]["all"] = {3.0, {{2.0, 1.8, 2.2}}};
    // The two sides differ on purpose: none has a frame cell only in this run, fxaa has none in
    // either, and pxaa is unknown to the baseline. The tables and the verdict have to cope with
    // all three.
    const std::vector<ComparedConfiguration> now = {
        {"none", {"none"}, {{"frame", {5.0, {{2.0, 1.9, 2.1}}}}, {"all", {5.0, {{2.0, 1.9, 2.1}}}}}},
        {"fxaa", {"fxaa"}, {{"all", {3.0, {{2.1, 2.0, 2.3}}}}}},
        {"smaa", {"smaa"}, {{"frame", {2.0, {{4.0, 3.9, 4.1}}}}, {"all", {2.0, {{4.0, 3.9, 4.1}}}}}},
        {"pxaa", {"pxaa"}, {{"all", {1.0, {{5.0, 4.9, 5.1}}}}}},
    };
    baseline.lowestLoad = 5.2;
    baseline.highestLoad = 6.1;
    ReportContent content;
    // The load ranges 5.2 to 6.1 and 6.0 to 9.5 share the stretch from 6.0 to 6.1, which is enough
    // for the verdict to stay at two lines without a word on the load.
    content.run.lowestLoad = 6.0;
    content.run.highestLoad = 9.5;
    compareWithBaseline(baseline, now, {"frame", "all"}, content);
    EXPECT_THAT(content.baselineVerdict,
                ElementsAreArray({"Since the baseline before (jaglens-measure 0.1.0, 2026-12-21 14:58, load average "
                                  "5.2 to 6.1): better: smaa; worse: none; no change beyond the noise: fxaa.",
                                  "Not in the baseline: pxaa."}));
    // Loads that do not overlap are named: the spreads can't hold the difference.
    ReportContent busier;
    busier.run.lowestLoad = 16.0;
    busier.run.highestLoad = 20.0;
    compareWithBaseline(baseline, now, {"frame", "all"}, busier);
    // The remark on the load adds a third line, placed between the summary and the list of new
    // configurations.
    ASSERT_EQ(busier.baselineVerdict.size(), 3u);
    EXPECT_THAT(busier.baselineVerdict[1],
                HasSubstr("The machine was busier in one run than in the other (load average 5.2 to 6.1 then, 16.0 "
                          "to 20.0 now)"));
    // A load that fell is a quieter machine, not a busier one.
    ReportContent quieter;
    quieter.run.lowestLoad = 1.0;
    quieter.run.highestLoad = 2.0;
    compareWithBaseline(baseline, now, {"frame", "all"}, quieter);
    ASSERT_EQ(quieter.baselineVerdict.size(), 3u);
    EXPECT_THAT(quieter.baselineVerdict[1], HasSubstr("The machine was quieter in this run than in the baseline's "
                                                      "(load average 5.2 to 6.1 then, 1.0 to 2.0 now)"));
    EXPECT_THAT(quieter.baselineVerdict, Not(testing::Contains(HasSubstr("busier"))));
    ASSERT_EQ(content.baseline.size(), 2u);
    const ReportTable& pooled = content.baseline[0];
    EXPECT_THAT(pooled.header,
                ElementsAreArray({"configuration", "edge MAE", "change", "post ms", "change", "verdict"}));
    // The rows follow the order of the current run, and pxaa gets none because it has nothing to
    // be compared with.
    ASSERT_EQ(pooled.rows.size(), 3u);
    EXPECT_THAT(pooled.rows[0], ElementsAreArray({"none", "5.00", "+0.00", "2.00",
                                                  "+1.00 (0.90\u20131.10 \u2192 1.90\u20132.10)", "worse (post ms)"}));
    EXPECT_THAT(pooled.rows[2], ElementsAreArray({"smaa", "2.00", "-0.50", "4.00",
                                                  "+0.00 (3.90\u20134.10 \u2192 3.90\u20134.10)",
                                                  "better (edge error)"}));
    const ReportTable& matrix = content.baseline[1];
    EXPECT_THAT(matrix.rows[2], ElementsAreArray({"smaa", "-0.50 better", "-0.50 better"}));
    // A dash marks a cell without a comparison, while +0.00 is a measured change of nothing.
    EXPECT_THAT(matrix.rows[1], ElementsAreArray({"fxaa", "-", "+0.00"}));  // no cell "frame" in this run
    // The long table joins the details, one row per configuration and cell
    // that both runs have: none's and fxaa's "all", smaa's two.
    ASSERT_EQ(content.details.size(), 1u);
    EXPECT_EQ(content.details[0].rows.size(), 1u + 1u + 2u);
}

TEST(Baseline, configurationsThatAllGotCheaperTogetherPointAtTheMachine)
{
    Baseline baseline;
    baseline.directory = "before";
    baseline.costs = costKinds(true);
    std::vector<ComparedConfiguration> now;
    // Four of five twice as fast, one as it was.
    for (const char* name : {"none", "fxaa", "smaa", "pxaa", "tpxaa"}) {
        const bool faster = std::string(name) != "tpxaa";
        // The edge error is 3.0 on both sides, so the verdicts rest on the cost alone: 3.9 to 4.1
        // before against 1.9 to 2.1 now for the faster four.
        baseline.figures[name]["all"] = {3.0, {{4.0, 3.9, 4.1}}};
        now.push_back({name, {name}, {{"all", {3.0, {faster ? Spread{2.0, 1.9, 2.1} : Spread{4.0, 3.9, 4.1}}}}}});
    }
    ReportContent content;
    compareWithBaseline(baseline, now, {"all"}, content);
    EXPECT_THAT(content.baselineVerdict,
                testing::Contains("4 of the 5 configurations got cheaper together: more likely the machine's speed "
                                  "changed between the runs than theirs; their edge errors are exact either way."));
    // Two of five is no pattern.
    now[2].cells["all"].costs[0] = now[3].cells["all"].costs[0] = {4.0, 3.9, 4.1};
    // The line above put smaa and pxaa, third and fourth in the order of the loop, back to their
    // old cost, which leaves none and fxaa as the cheaper ones.
    ReportContent fewer;
    compareWithBaseline(baseline, now, {"all"}, fewer);
    EXPECT_THAT(fewer.baselineVerdict, testing::Each(testing::Not(HasSubstr("together"))));
}

// Through the tool: refused with 2 before anything is measured or written.
TEST(Baseline, refusedByTheToolBeforeMeasuring)
{
    // The directory exists but is empty, so the refusal comes from the manifest check and not from
    // the one for an absent directory.
    fs::create_directory("not-a-report");
    const measure_test::ToolRun run = measure_test::runQuickMeasurement("none", "--out report --baseline not-a-report");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("jaglens-measure: --baseline not-a-report: not a report directory of "
                                   "jaglens-measure"));
    EXPECT_THAT(run.err, testing::Not(HasSubstr("reference frame")));
    EXPECT_FALSE(fs::exists("report"));
}

}  // namespace
