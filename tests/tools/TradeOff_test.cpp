// The figures behind the verdict: the spread of a cost, the rule that says
// when two costs differ beyond it, the Pareto front and the configuration
// best for its cost, each as a small table of cases.
#include <cmath>
#include <vector>

#include <gmock/gmock.h>

#include "measure/report/ParetoFront.h"
#include "measure/metrics/Spread.h"
#include "measure/report/Verdict.h"

using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

struct SpreadCase {
    std::vector<double> values;
    double median, low, high;
};

TEST(Spread, quartilesInterpolateBetweenTheSortedValues)
{
    const SpreadCase cases[] = {
        {{7.0}, 7.0, 7.0, 7.0},                     // one frame: no width
        {{2.0, 1.0}, 1.5, 1.25, 1.75},              // an even count: the middle two's mean
        {{5.0, 1.0, 3.0}, 3.0, 2.0, 4.0},
        {{4.0, 1.0, 3.0, 2.0}, 2.5, 1.75, 3.25},
        {{1.0, 1.0, 1.0, 1.0, 100.0}, 1.0, 1.0, 1.0},  // an outlier moves neither quartile
        {{0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0}, 40.0, 20.0, 60.0},
    };
    for (const SpreadCase& c : cases) {
        const Spread spread = spreadOf(c.values);
        EXPECT_DOUBLE_EQ(spread.median, c.median) << testing::PrintToString(c.values);
        EXPECT_DOUBLE_EQ(spread.low, c.low) << testing::PrintToString(c.values);
        EXPECT_DOUBLE_EQ(spread.high, c.high) << testing::PrintToString(c.values);
    }
}

struct SignificanceCase {
    const char* name;
    Spread a, b;
    bool apart;
};

TEST(Spread, costsDifferSignificantlyOnlyWhenTheirInterquartileRangesDoNotOverlap)
{
    const SignificanceCase cases[] = {
        {"apart", {5, 4, 6}, {9, 8, 10}, true},
        {"apart the other way round", {9, 8, 10}, {5, 4, 6}, true},
        {"touching", {5, 4, 6}, {7, 6, 8}, false},
        {"overlapping", {5, 4, 6.5}, {7, 6, 8}, false},
        {"one inside the other", {5, 1, 9}, {6, 5.5, 6.5}, false},
        {"far apart medians, wide ranges", {2, 1, 10}, {9, 3, 12}, false},
        {"close medians, narrow ranges", {5.0, 4.99, 5.01}, {5.1, 5.09, 5.11}, true},
        {"identical", {5, 5, 5}, {5, 5, 5}, false},
        {"single frames that differ", {5, 5, 5}, {5.01, 5.01, 5.01}, true},
    };
    for (const SignificanceCase& c : cases)
        EXPECT_EQ(significantlyApart(c.a, c.b), c.apart) << c.name;
}

TEST(Spread, edgeErrorsDifferFromHalfTheTablesLastDigitOn)
{
    EXPECT_EQ(compareErrors(2.0, 2.0), 0);
    EXPECT_EQ(compareErrors(2.0, 2.004), 0);
    EXPECT_EQ(compareErrors(2.0, 2.006), -1);
    EXPECT_EQ(compareErrors(2.006, 2.0), 1);
    EXPECT_EQ(compareErrors(9.96, 1.01), 1);
}

struct FrontCase {
    const char* name;
    std::vector<TradeOff> points;  // cost, error
    std::vector<size_t> front;     // cheapest first
    size_t best;
};

TEST(ParetoFront, holdsWhatNoOtherBeatsOnBothAndPicksTheMostErrorRemovedPerMillisecond)
{
    const FrontCase cases[] = {
        {"one point", {{5, 3}}, {0}, 0},
        {"one beats all", {{3, 1}, {5, 3}, {4, 2}}, {0}, 0},
        {"a line of trade-offs", {{10, 1}, {2, 9}, {5, 4}}, {1, 2, 0}, 2},
        // The documented run: none, p2, p5, p4 and p8 on the front; p4 removes the most per ms.
        {"the documented run",
         {{4.11, 14.11}, {6.10, 11.72}, {10.52, 2.80}, {8.94, 2.79}, {8.52, 11.36}, {9.18, 9.96}, {14.88, 1.01},
          {20.83, 7.04}},
         {0, 1, 4, 3, 6},
         3},
        {"equal cost, the lower error wins", {{5, 2}, {5, 3}}, {0}, 0},
        {"equal error, the cheaper wins", {{5, 2}, {4, 2}}, {1}, 1},
        {"identical points are both on it", {{5, 2}, {5, 2}, {9, 1}}, {0, 1, 2}, 2},
        {"dearer and worse is off it", {{1, 5}, {2, 1}, {3, 6}}, {0, 1}, 1},
    };
    for (const FrontCase& c : cases) {
        const std::vector<size_t> front = paretoFront(c.points);
        EXPECT_THAT(front, ElementsAreArray(c.front)) << c.name;
        EXPECT_EQ(bestForItsCost(c.points, front), c.best) << c.name;
        EXPECT_EQ(lowestError(front), c.front.back()) << c.name;
    }
}

TEST(Verdict, namesTheBestAndLowestAndSaysWhichStepsAreWithinTheNoise)
{
    // none and p2 are apart; p2 to p4 is within the spreads; fxaa and smaa
    // are off the front only by costs the run can't tell from p2's and p4's.
    const std::vector<VerdictEntry> entries = {
        {"none", {4.0, 3.9, 4.1}, 14.0},
        {"p2", {6.0, 5.8, 6.3}, 11.0},
        {"p4", {6.2, 6.1, 6.4}, 3.0},
        {"fxaa", {6.3, 6.2, 6.5}, 11.3},
        {"p8", {15.0, 14.5, 15.5}, 1.0},
        {"smaa", {6.4, 6.3, 6.6}, 11.6},
    };
    const Verdict verdict = judgeTradeOffs(entries, " ms");
    EXPECT_THAT(verdict.front, ElementsAreArray({0u, 1u, 2u, 4u}));
    EXPECT_EQ(verdict.headline,
              "Best for its cost: p4 (edge MAE 3.00 at 6.20 ms); lowest error: p8 (1.00 at 15.00 ms).");
    EXPECT_EQ(verdict.frontText, "On the front, cheapest first: none (14.00 at 4.00 ms) \u2192 p2 (11.00 at 6.00 ms) "
                                 "\u2192 p4 (3.00 at 6.20 ms) \u2192 p8 (1.00 at 15.00 ms).");
    ASSERT_EQ(verdict.trust.size(), 2u) << testing::PrintToString(verdict.trust);
    EXPECT_EQ(verdict.trust[0], "Not significant: p4 costs 0.20 ms more than p2, within their spreads (IQR "
                                "5.80\u20136.30 and 6.10\u20136.40 ms): this run can't tell their costs apart.");
    EXPECT_EQ(verdict.trust[1], "Not significant: fxaa and smaa are off the front only by cost differences within the "
                                "spreads: each may belong on it.");
    // Off the front by a cost clearly above another's that beats it: no doubt.
    const Verdict beaten = judgeTradeOffs({{"a", {1, 0.9, 1.1}, 2}, {"b", {3, 2.9, 3.1}, 1}, {"c", {5, 4.9, 5.1}, 3}},
                                          " ms");
    EXPECT_THAT(beaten.trust, testing::Each(testing::Not(HasSubstr("c "))));
    const Verdict alone = judgeTradeOffs({{"a", {1, 0.9, 1.1}, 2}, {"c", {1.05, 0.95, 1.15}, 3}}, " ms");
    EXPECT_THAT(alone.trust, ElementsAreArray({"Not significant: c is off the front only by cost differences within "
                                               "the spreads: it may belong on it."}));

    const Verdict clear = judgeTradeOffs({{"a", {1, 0.9, 1.1}, 5}, {"b", {3, 2.9, 3.1}, 2}}, " ms");
    EXPECT_EQ(clear.trust, std::vector<std::string>{"Every cost step along the front is larger than the spreads on "
                                                    "both sides, and every error step larger than the tables' "
                                                    "resolution: the ranking holds."});
    const Verdict single = judgeTradeOffs({{"a", {1, 0.9, 1.1}, 5}}, " ms");
    EXPECT_EQ(single.headline, "Best for its cost and lowest error: a (edge MAE 5.00 at 1.00 ms).");
    EXPECT_THAT(single.trust, ElementsAreArray({"Only one configuration was measured."}));
    // Two errors the tables can't tell apart along the front.
    const Verdict tie = judgeTradeOffs({{"a", {1, 0.9, 1.1}, 2.003}, {"b", {3, 2.9, 3.1}, 2.0}}, " ms");
    EXPECT_THAT(tie.trust,
                ElementsAreArray({"Not significant: a and b have the same edge error within 0.005 levels."}));
}

TEST(Verdict, configurationsTimedInRoundsAreComparedRoundByRound)
{
    // A load that swings from round to round: the spreads all overlap, yet
    // none is cheaper than p4 and p4 than p8 in every round. p2 is cheaper
    // than p4 by its median alone: in half the rounds it costs more.
    const std::vector<double> load = {1.0, 2.5, 1.2, 3.0, 1.1, 2.2, 1.7, 2.8};
    auto rounds = [&](double cost, double swing) {
        std::vector<double> timed;
        for (size_t r = 0; r < load.size(); ++r)
            timed.push_back(cost * load[r] + (r % 2 ? swing : -swing));
        return timed;
    };
    const Spread wide = {6.0, 2.0, 20.0};
    std::vector<VerdictEntry> entries = {
        {"none", {4.0, 2.0, 20.0}, 14.0, rounds(2.0, 0.0)},
        {"p2", {5.9, 2.0, 20.0}, 11.0, rounds(3.0, 0.5)},
        {"p4", wide, 3.0, rounds(3.0, 0.0)},
        {"p8", {15.0, 2.0, 20.0}, 1.0, rounds(6.0, 0.0)},
    };
    const Verdict verdict = judgeTradeOffs(entries, " ms");
    EXPECT_THAT(verdict.front, ElementsAreArray({0u, 1u, 2u, 3u}));
    ASSERT_EQ(verdict.trust.size(), 1u) << testing::PrintToString(verdict.trust);
    EXPECT_EQ(verdict.trust[0], "Not significant: p4 costs 0.10 ms more than p2; round by round the difference lies "
                                "between -0.50 and 0.50 ms (95 % interval), which holds zero: this run can't tell "
                                "their costs apart.");

    // p4 dearer than p2 by the medians, cheaper in every round.
    std::vector<VerdictEntry> reversed = entries;
    for (double& round : reversed[2].rounds)
        round -= 0.6;
    EXPECT_THAT(judgeTradeOffs(reversed, " ms").trust,
                ElementsAreArray({"Not significant: p4 costs 0.10 ms more than p2 by the medians, yet round by round "
                                  "the difference lies between -1.10 and -0.10 ms (95 % interval): this run can't "
                                  "tell which costs more."}));
    // p2 off the front, behind p4 by an error far larger and a cost the rounds can't tell from its own.
    std::vector<VerdictEntry> behind = entries;
    behind[1].error = 12.0;
    behind[1].cost.median = 6.1;
    EXPECT_THAT(judgeTradeOffs(behind, " ms").trust,
                ElementsAreArray({"Not significant: p2 is off the front only by cost differences the rounds don't "
                                  "bear out: it may belong on it."}));

    entries.erase(entries.begin() + 1);
    EXPECT_THAT(judgeTradeOffs(entries, " ms").trust,
                ElementsAreArray({"Every cost step along the front holds round by round, and every error step is "
                                  "larger than the tables' resolution: the ranking holds."}));
    // Five rounds can't tell anything apart, however they lie: one sentence says so for every pair.
    for (VerdictEntry& entry : entries)
        entry.rounds.resize(5);
    EXPECT_THAT(judgeTradeOffs(entries, " ms").trust,
                ElementsAreArray({"Not significant: 5 timing rounds are too few to tell any two costs apart (it "
                                  "takes 6; give more --timing-frames)."}));
}

}  // namespace
