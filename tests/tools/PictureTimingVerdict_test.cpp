// The cost verdict of a picture run's report on rounds of a load that
// swings threefold: a mode is cheaper than another only when their paired
// rounds say so, pooled or on one picture, whatever the spreads of their
// frames; the run's rounds and the frames behind each cost go onto the page.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "measure/pictures/PictureReport.h"
#include "measure/report/ReportPage.h"
#include "tools/MeasureRun.h"

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

const std::vector<double> load = {1.0, 2.5, 1.2, 3.0, 1.1, 2.2, 1.7, 2.8};

struct TimedMode {
    const char* name;
    double edgeError;
    // Per picture, the cost of each round beyond `cost` times the round's load.
    double cost;
    std::vector<double> offsets;
};

PictureFigures timedFigures(double edgeError, const std::vector<double>& rounds)
{
    PictureFigures figures;
    figures.error.edgeError.absolute = edgeError;
    figures.error.edgeError.values = 1;
    figures.postRounds = figures.postFrames = rounds;
    figures.post = spreadOf(rounds);
    return figures;
}

// Two pictures with a reference; each mode's pooled figures the sums of its
// two pictures', round by round, as a run pools them.
PictureRun timedRun(const std::vector<TimedMode>& modes)
{
    PictureRun run;
    run.rounds = {2027, int(load.size()), {20.0, 60.0}};
    run.alignmentWarnings = {"", ""};
    for (const TimedMode& timed : modes) {
        PictureModeResult mode;
        mode.name = timed.name;
        std::vector<double> pooled(load.size(), 0.0);
        for (int picture = 0; picture < 2; ++picture) {
            std::vector<double> rounds;
            for (size_t r = 0; r < load.size(); ++r)
                rounds.push_back(timed.cost * load[r] + timed.offsets[r]);
            mode.pictures.push_back(timedFigures(timed.edgeError, rounds));
            for (size_t r = 0; r < load.size(); ++r)
                pooled[r] += rounds[r];
        }
        mode.all = timedFigures(timed.edgeError, pooled);
        mode.all.post.median = mode.pictures[0].post.median + mode.pictures[1].post.median;
        run.modes.push_back(mode);
    }
    return run;
}

std::vector<PictureInput> twoPictures()
{
    std::vector<PictureInput> pictures(2);
    for (int i = 0; i < 2; ++i) {
        pictures[i].name = i ? "mesh" : "frame";
        pictures[i].path = pictures[i].name + ".png";
        pictures[i].referencePath = pictures[i].name + "_ref.png";
        pictures[i].width = 64;
        pictures[i].height = 48;
    }
    return pictures;
}

const std::vector<double> none(8, 0.0);

struct VerdictCase {
    const char* name;
    std::vector<TimedMode> modes;
    const char* sentence;  // among the verdict's
};

TEST(PictureTimingVerdict, aModeIsCheaperOnlyWhenItsRoundsSaySo)
{
    const std::vector<VerdictCase> cases = {
        // Every spread overlaps its neighbour's, yet each mode costs more in every round.
        {"steps the rounds bear out",
         {{"none", 16.0, 1.0, none}, {"fxaa", 13.0, 1.3, none}, {"smaa", 9.0, 1.6, none}},
         "Every cost step along the front holds round by round, and every error step is larger than the tables' "
         "resolution: the ranking holds."},
        // smaa's median is the higher, but it is cheaper in some rounds.
        {"a step of the medians the rounds don't bear out",
         {{"none", 16.0, 1.0, none},
          {"fxaa", 13.0, 1.3, none},
          {"smaa", 9.0, 1.3, {0.5, -0.4, 0.6, -0.3, 0.5, -0.2, 0.4, -0.1}}},
         "Not significant: smaa costs 0.20 ms post-process more than fxaa; round by round the difference lies "
         "between -0.80 and 1.20 ms post-process (95 % interval), which holds zero: this run can't tell their costs "
         "apart."},
    };
    const std::vector<PictureInput> pictures = twoPictures();
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        const ReportContent content = pictureReportContent(pictures, timedRun(c.modes), options, RunInfo());
        EXPECT_THAT(content.verdict, Contains(std::string(c.sentence)));
        EXPECT_THAT(content.verdict, Not(Contains(HasSubstr("spreads"))));
        EXPECT_THAT(content.pictureVerdicts, Contains(HasSubstr("On mesh alone: best for its cost")));
        EXPECT_EQ(content.run.rounds.seed, 2027u);
        EXPECT_EQ(content.run.lowestLoad, 20.0);
        EXPECT_EQ(content.run.highestLoad, 60.0);
        EXPECT_THAT(content.conditions, HasSubstr("cost the median of 8 rounds per picture"));

        // A row of dots per mode on each picture, every round of it.
        ASSERT_EQ(content.frameTimes.size(), 2 * c.modes.size());
        EXPECT_EQ(content.frameTimes[1].name, "fxaa on frame");
        OutputPaths paths;
        paths.page = "/report/index.html";
        const std::string page = reportPage(content, paths);
        EXPECT_EQ(measure_test::frameTimeDots(page), int(2 * c.modes.size() * load.size()));
        EXPECT_THAT(page, HasSubstr("shuffled by seed 2027"));
    }
}

}  // namespace
