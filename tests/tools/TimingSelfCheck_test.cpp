// The self-check on a scene run's report: costs that contradict the work
// take the cost verdict away and say which pair contradicts it; costs that
// follow the work leave the verdict as it was.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "measure/report/ReportPage.h"
#include "measure/scenes/SceneReport.h"
#include "tools/MeasureRun.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// One scale serves both axes, so a scale of 2 means four times the pixels. The tests' notion of
// more work rests on these three numbers: p8 at (2, 4, 1) is at least as high as p3 at (2, 1, 0)
// and p4 at (1, 4, 1) in each of them.
ComparisonSettings settings(float scale, int samples, float shading)
{
    ComparisonSettings s;
    s.scaleX = s.scaleY = scale;
    s.sampleCount = samples;
    s.sampleShading = shading;
    return s;
}

// Timed over eight rounds of a load that swings threefold.
ConfigurationResult timed(const char* name, const ComparisonSettings& s, double cost, double edgeError)
{
    // Each round is the cost times that round's load, so the costs of two configurations keep the
    // same order in every round even though their spreads overlap widely.
    const double load[] = {1.0, 2.5, 1.2, 3.0, 1.1, 2.2, 1.7, 2.8};
    ConfigurationResult result;
    result.names = {name};
    result.settings = s;
    // contentOf selects every scene, so there must be a cell for each index; these stay at their
    // defaults and only the pooled figures carry an error.
    result.cells.resize(sceneCount);
    result.all.edgeError.absolute = edgeError;
    // A count of one makes the absolute error its own mean, so the text shows the number passed
    // in.
    result.all.edgeError.values = 1;
    for (double factor : load)
        result.cost.frameRounds.push_back(cost * factor);
    result.cost.frameTimes = result.cost.frameRounds;
    result.cost.frame = spreadOf(result.cost.frameRounds);
    return result;
}

ReportContent contentOf(const std::vector<ConfigurationResult>& results)
{
    Options options;
    for (int scene = 0; scene < sceneCount; ++scene)
        options.scenes.push_back(scene);
    RunInfo run;
    // The seed comes back in the page's text, and the last pair as the lowest and highest load of
    // the run.
    run.rounds = {2027, 8, {20.0, 40.0}};
    return sceneReportContent(results, options, run, {});
}

TEST(TimingSelfCheck, costsThatContradictTheWorkGiveNoCostVerdictAndNameThePair)
{
    // p8 does all of p3's and p4's work and more, yet measured cheaper than both in every round.
    const std::vector<ConfigurationResult> results = {
        timed("p1-none", settings(1, 1, 0), 3.0, 14.1), timed("p3-2x2ogssaa", settings(2, 1, 0), 5.8, 2.8),
        timed("p4-4xsgssaa", settings(1, 4, 1), 5.5, 2.79), timed("p8-best", settings(2, 4, 1), 4.0, 1.01)};
    const ReportContent content = contentOf(results);
    // Fatal on purpose: the lines below index up to sentence 3.
    ASSERT_GE(content.verdict.size(), 4u);
    EXPECT_EQ(content.verdict[0], "The timings are unreliable: no cost verdict from this run.");
    // p8 is 1.8 cheaper at load 1, so the differences are 1.8 times each load. The median load is
    // (1.7 + 2.2) / 2 = 1.95, which gives 3.51; the smallest and largest loads, 1 and 3, give 1.80
    // and 5.40.
    EXPECT_EQ(content.verdict[2], "p8-best does all the work of p3-2x2ogssaa and more, yet measured 3.51 ms cheaper "
                                  "round by round (95 % interval 1.80 to 5.40 ms cheaper).");
    EXPECT_THAT(content.verdict[3], HasSubstr("p8-best does all the work of p4-4xsgssaa and more"));
    // The errors don't depend on the timings, so this sentence survives the loss of the cost
    // verdict.
    EXPECT_THAT(content.verdict.back(), HasSubstr("Lowest edge error: p8-best (edge MAE 1.01)"));
    for (const std::string& sentence : content.verdict)
        EXPECT_THAT(sentence, Not(HasSubstr("Best for its cost")));
    for (const std::vector<std::string>& row : content.pooled.rows)
        EXPECT_EQ(row[2], "") << row[0] << " is marked on a front the costs can't draw";
    for (const ChartPanel& panel : content.chart.panels)
        EXPECT_FALSE(panel.front) << panel.title;

    OutputPaths paths;
    paths.page = "/report/index.html";
    const std::string page = reportPage(content, paths);
    EXPECT_THAT(page, HasSubstr("The timings are unreliable"));
    EXPECT_THAT(page, HasSubstr("p8-best does all the work of p3-2x2ogssaa and more"));
    EXPECT_THAT(page, Not(HasSubstr("<tr class=\"front\">")));
    EXPECT_THAT(page, HasSubstr("shuffled by seed 2027"));
}

TEST(TimingSelfCheck, costsThatFollowTheWorkKeepTheVerdict)
{
    // Only p8's cost differs from the test above: 8.7 is now dearer than both 5.8 and 5.5. Over
    // p1, p4 removes 11.31 levels for 2.5 more cost, p3 11.30 for 2.8 and p8 13.09 for 5.7, so p4
    // gives the most for its cost.
    const std::vector<ConfigurationResult> results = {
        timed("p1-none", settings(1, 1, 0), 3.0, 14.1), timed("p3-2x2ogssaa", settings(2, 1, 0), 5.8, 2.8),
        timed("p4-4xsgssaa", settings(1, 4, 1), 5.5, 2.79), timed("p8-best", settings(2, 4, 1), 8.7, 1.01)};
    const ReportContent content = contentOf(results);
    EXPECT_THAT(content.verdict[0], HasSubstr("Best for its cost: p4-4xsgssaa"));
    EXPECT_THAT(content.verdict, Not(testing::Contains(HasSubstr("unreliable"))));
    EXPECT_EQ(content.run.lowestLoad, 20.0);
    EXPECT_EQ(content.run.highestLoad, 40.0);
    // One row of dots per configuration, every timed frame in it.
    ASSERT_EQ(content.frameTimes.size(), 4u);
    OutputPaths paths;
    paths.page = "/report/index.html";
    // Four configurations with eight frames each, because timed() uses its rounds as the frame
    // times too.
    EXPECT_EQ(measure_test::frameTimeDots(reportPage(content, paths)), 4 * 8);
}

}  // namespace
