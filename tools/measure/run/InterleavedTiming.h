// Timing configurations against each other on a machine whose load drifts.
// Every configuration is timed in every round, in an order shuffled per
// round, so that a change of load falls on all of them alike instead of on
// whichever happened to be timed then. A configuration's cost is its median
// over the rounds; two costs are compared by their paired differences round
// by round, which cancel what a round's configurations share. A self-check
// looks for the one result the work rules out: a configuration that does
// everything another does, and more, measuring cheaper.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "compare/ComparisonSettings.h"
#include "measure/metrics/Spread.h"

// SplitMix64: a few lines of arithmetic, so the same seed gives the same
// numbers with every compiler and standard library.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state(seed) {}
    uint64_t next();
    // Uniform in 0 .. bound - 1, without the bias of a plain remainder; bound > 0.
    uint64_t below(uint64_t bound);

private:
    uint64_t state;
};

// The order of every round: rounds[r] is a permutation of 0 .. configurations - 1,
// shuffled (Fisher-Yates) from the one generator seeded with `seed`.
std::vector<std::vector<size_t>> roundOrders(size_t configurations, int rounds, uint64_t seed);

// The seed of a run's orders: the one asked for (0 and up), or a new one (-1).
uint64_t timingSeed(int64_t requested);

// Frames a configuration is timed for in each turn; the rounds come from
// --timing-frames, so that every configuration gets that many frames in all.
const int framesPerTurn = 3;
int roundCount(int timingFrames);

// Gives every configuration its turn in every round, in that round's order
// (one order per round): turn(configuration, frames) times it for that many
// frames, --timing-frames spread evenly over the rounds, the first ones
// taking the remainder. roundEnded(round, frames) follows each round. The
// machine's load average as each round ended, one per round.
std::vector<double> takeTurnsInRounds(const std::vector<std::vector<size_t>>& orders, int timingFrames,
                                      const std::function<void(size_t configuration, int frames)>& turn,
                                      const std::function<void(int round, int frames)>& roundEnded = nullptr);

// The median of the load averages the system gave; NaN when it gave none.
double medianLoad(const std::vector<double>& loads);

// One figure of one configuration over its turns: every timed frame, and
// the median of each turn's frames as that round's figure.
struct TimedTurns {
    std::vector<double> frames;  // in the order timed
    std::vector<double> rounds;  // one per turn

    void addTurn(const std::vector<double>& turnFrames);
    // The median of the rounds with the quartiles of the frames.
    Spread cost() const;
};

// One value per configuration and round, in milliseconds: rounds[c][r].
// Every configuration has the same number of rounds.
using RoundTimings = std::vector<std::vector<double>>;

// The median of the per-round differences a - b, with its 95 % interval:
// the order statistics of the differences that hold the median with at least
// 95 % probability whatever their distribution (the sign test's interval).
// Below six rounds there is no such interval and nothing is significant.
struct PairedDifference {
    double median = 0.0;
    double low = -INFINITY, high = INFINITY;  // the interval; unbounded when there is none
    bool bounded = false;                     // there were rounds enough for an interval
    // -1 when a is cheaper (the interval lies below zero), 1 when dearer, 0
    // when the interval holds zero: not significant.
    int sign = 0;
};

// Whether that many rounds give an interval at all: six or more.
bool enoughRoundsToCompare(size_t rounds);

// The paired comparison of two configurations' rounds (the same count).
PairedDifference comparePaired(const std::vector<double>& a, const std::vector<double>& b);

// Whether `larger` does all the work of `smaller`, and maybe more: the same
// post-process mode and alpha-to-coverage, temporal anti-aliasing where
// smaller has it, at least as much scale in each direction, as many samples
// and as many of them shaded. The frame draws
// the same cells in every configuration, so that is the whole of the work.
bool containsWork(const ComparisonSettings& larger, const ComparisonSettings& smaller);

// A pair the self-check found: `containing` does all of `contained`'s work
// and yet measured cheaper beyond the noise.
struct ImpossibleOrder {
    size_t containing = 0, contained = 0;
    PairedDifference difference;  // containing - contained, sign -1
};

// Every such pair among the configurations (work[c] with rounds[c]); none
// when the timings are consistent with the work.
std::vector<ImpossibleOrder> checkOrderAgainstWork(const std::vector<ComparisonSettings>& work,
                                                   const RoundTimings& rounds);
