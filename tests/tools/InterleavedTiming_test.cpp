// Interleaved timing: the order of the rounds, the paired comparison and
// the self-check, on synthetic round timings where the load drifts.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "measure/run/InterleavedTiming.h"

using testing::ElementsAreArray;

namespace {

TEST(InterleavedTiming, roundOrdersAreSeededShufflesTheSameOnEveryMachine)
{
    // SplitMix64's published first output for the seed 0.
    SeededRandom zero(0);
    EXPECT_EQ(zero.next(), 0xe220a8397b1dcdafull);

    // Pinned: a standard library's own shuffle would give other orders elsewhere.
    const std::vector<std::vector<size_t>> pinned = {{3, 0, 2, 4, 1}, {3, 4, 2, 1, 0}, {4, 0, 3, 1, 2}};
    EXPECT_EQ(roundOrders(5, 3, 2027), pinned);
    EXPECT_EQ(roundOrders(5, 3, 2027), roundOrders(5, 3, 2027));
    EXPECT_NE(roundOrders(5, 3, 2028), pinned);

    // Every round times every configuration once, and over many rounds each
    // configuration comes first about as often as any other.
    const int rounds = 3000;
    std::vector<int> first(3, 0);
    for (const std::vector<size_t>& order : roundOrders(3, rounds, 7)) {
        EXPECT_THAT(order, testing::UnorderedElementsAre(0u, 1u, 2u));
        ++first[order[0]];
    }
    for (int count : first)
        EXPECT_NEAR(count, rounds / 3, rounds / 20) << testing::PrintToString(first);
}

// A machine whose load swings from round to round: every configuration's
// time of a round is its own cost times the round's load, plus a little
// noise that differs between configurations.
std::vector<double> drifting(double cost, const std::vector<double>& noise)
{
    const double load[] = {1.0, 2.6, 1.4, 3.1, 1.1, 2.2, 1.8, 3.4, 1.2, 2.9, 1.5, 2.0};
    std::vector<double> rounds;
    for (size_t r = 0; r < noise.size(); ++r)
        rounds.push_back(cost * load[r] + noise[r]);
    return rounds;
}

const std::vector<double> quiet(12, 0.0);
const std::vector<double> jitter = {0.3, -0.2, 0.1, -0.4, 0.2, 0.0, -0.1, 0.4, -0.3, 0.1, -0.2, 0.3};

struct PairedCase {
    const char* name;
    std::vector<double> a, b;
    int sign;
};

TEST(InterleavedTiming, aCostIsCheaperOnlyWhenThePairedRoundsSaySo)
{
    const PairedCase cases[] = {
        // The load spreads both far wider than their difference; the pairs still see it.
        {"cheaper under a drifting load", drifting(5.8, jitter), drifting(8.7, quiet), -1},
        {"dearer under a drifting load", drifting(8.7, quiet), drifting(5.8, jitter), 1},
        {"the same cost, only noise", drifting(6.0, jitter), drifting(6.0, quiet), 0},
        {"cheaper in most rounds, not in enough",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 0},
        {"five rounds are too few for any interval", {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, 0},
        {"six rounds all one way are enough", {1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, -1},
    };
    for (const PairedCase& c : cases) {
        const PairedDifference paired = comparePaired(c.a, c.b);
        EXPECT_EQ(paired.sign, c.sign) << c.name;
        EXPECT_LE(paired.low, paired.median) << c.name;
        EXPECT_LE(paired.median, paired.high) << c.name;
    }
    // Twelve rounds: the interval runs from the third smallest difference to the third largest.
    const PairedDifference twelve = comparePaired({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_DOUBLE_EQ(twelve.median, -6.5);
    EXPECT_DOUBLE_EQ(twelve.low, -10.0);
    EXPECT_DOUBLE_EQ(twelve.high, -3.0);
    EXPECT_FALSE(comparePaired({1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}).bounded);
}

ComparisonSettings settings(float scale, int samples, float shading, PPAAMode mode = PPAA_NONE)
{
    ComparisonSettings s;
    s.scaleX = s.scaleY = scale;
    s.sampleCount = samples;
    s.sampleShading = shading;
    s.mode = mode;
    return s;
}

// The presets of a None run on a driver with four samples, and SMAA at 1x1.
const ComparisonSettings p1 = settings(1, 1, 0), p2 = settings(1, 4, 0), p3 = settings(2, 1, 0),
                         p4 = settings(1, 4, 1), p8 = settings(2, 4, 1), smaa = settings(1, 1, 0, PPAA_SMAA);

TEST(InterleavedTiming, workContainsAnothersOnlyWhenItDoesAllOfIt)
{
    EXPECT_TRUE(containsWork(p8, p3));
    EXPECT_TRUE(containsWork(p8, p4));
    EXPECT_TRUE(containsWork(p4, p2));  // the same samples, more of them shaded
    EXPECT_TRUE(containsWork(p3, p1));
    EXPECT_TRUE(containsWork(p1, p1));
    EXPECT_FALSE(containsWork(p3, p4));  // more scale, fewer samples: neither holds the other
    EXPECT_FALSE(containsWork(p4, p3));
    EXPECT_FALSE(containsWork(p1, p8));
    EXPECT_FALSE(containsWork(smaa, p1));  // another mode
    ComparisonSettings coverage = p8;
    coverage.alphaToCoverage = true;
    EXPECT_FALSE(containsWork(coverage, p8));
    // Temporal anti-aliasing adds its passes to the same frame.
    ComparisonSettings temporal = p3;
    temporal.taa = true;
    EXPECT_TRUE(containsWork(temporal, p1));
    EXPECT_FALSE(containsWork(p3, temporal));
}

struct SelfCheckCase {
    const char* name;
    RoundTimings rounds;  // p1, p3, p4, p8, smaa
    std::vector<std::pair<size_t, size_t>> impossible;
};

TEST(InterleavedTiming, theSelfCheckNamesEveryPairWhoseOrderTheWorkRulesOut)
{
    const std::vector<ComparisonSettings> work = {p1, p3, p4, p8, smaa};
    const SelfCheckCase cases[] = {
        {"costs that follow the work",
         {drifting(3, jitter), drifting(5.8, jitter), drifting(5.5, quiet), drifting(8.7, quiet),
          drifting(2, quiet)},
         {}},
        {"p3 and p4 within the noise of each other, smaa cheaper than p1: another mode",
         {drifting(3, quiet), drifting(5.8, jitter), drifting(5.8, quiet), drifting(8.7, jitter),
          drifting(2.5, jitter)},
         {}},
        // As when the configurations were timed one after another: p8 in a quiet spell.
        {"p8 cheaper than p3 and p4",
         {drifting(3, quiet), drifting(5.8, jitter), drifting(5.5, quiet), drifting(4.0, jitter),
          drifting(2, quiet)},
         {{3, 1}, {3, 2}}},
        {"p8 cheaper than p3 in too few rounds to tell",
         {drifting(3, quiet), {9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 1, 1}, drifting(3, jitter), drifting(3, quiet),
          drifting(2, quiet)},
         {}},
    };
    for (const SelfCheckCase& c : cases) {
        std::vector<std::pair<size_t, size_t>> found;
        for (const ImpossibleOrder& pair : checkOrderAgainstWork(work, c.rounds)) {
            found.push_back({pair.containing, pair.contained});
            EXPECT_EQ(pair.difference.sign, -1) << c.name;
        }
        EXPECT_THAT(found, ElementsAreArray(c.impossible)) << c.name;
    }
}

}  // namespace
