/*
 * Plans shuffled rounds, runs the turns in them and judges the resulting times statistically.
 * roundCount and timingSeed supply what roundOrders needs, and takeTurnsInRounds walks those
 * orders while the caller's turn function does the timing. TimedTurns reduces each turn to a
 * median, one per round. comparePaired subtracts two such series index by index, so entry r of
 * both must come from the same round. checkOrderAgainstWork applies that comparison to the pairs
 * containsWork picks out.
 */
#include "measure/run/InterleavedTiming.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "app/Timer.h"
#include "measure/run/GpuTimer.h"

uint64_t SeededRandom::next()
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t SeededRandom::below(uint64_t bound)
{
    // Draws past the last whole multiple of bound would favour the low values.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    // For bound 10 the limit is UINT64_MAX - 5: the top six draws are rejected, and each remainder
    // is left with equally many draws.
    uint64_t value;
    do
        value = next();
    while (value >= limit);
    return value % bound;
}

std::vector<std::vector<size_t>> roundOrders(size_t configurations, int rounds, uint64_t seed)
{
    SeededRandom random(seed);
    std::vector<std::vector<size_t>> orders;
    for (int round = 0; round < rounds; ++round) {
        std::vector<size_t> order(configurations);
        for (size_t i = 0; i < configurations; ++i)
            order[i] = i;
        // below(i) may return i - 1 and leave the element in place, which a uniform shuffle needs.
        // The generator runs on from round to round, so an order also depends on the draws before
        // it.
        for (size_t i = configurations; i > 1; --i)
            std::swap(order[i - 1], order[size_t(random.below(i))]);
        orders.push_back(order);
    }
    return orders;
}

uint64_t timingSeed(int64_t requested)
{
    // The drawn seed is an unsigned int, so it lies in the range --seed accepts and can be given
    // again.
    return requested >= 0 ? uint64_t(requested) : uint64_t(std::random_device()());
}

// Rounds up: 101 frames give 103 / 3 = 34 rounds.
int roundCount(int timingFrames) { return (timingFrames + framesPerTurn - 1) / framesPerTurn; }

std::vector<double> takeTurnsInRounds(const std::vector<std::vector<size_t>>& orders, int timingFrames,
                                      const std::function<void(size_t configuration, int frames)>& turn,
                                      const std::function<void(int round, int frames)>& roundEnded)
{
    const int rounds = int(orders.size());
    std::vector<double> loads;
    for (int round = 0; round < rounds; ++round) {
        // The comparison adds 0 or 1. For 101 frames in 34 rounds the quotient is 2 and the
        // remainder 33, so 33 rounds take 3 frames and the last takes 2.
        const int frames = timingFrames / rounds + (round < timingFrames % rounds);
        for (size_t configuration : orders[size_t(round)])
            turn(configuration, frames);
        loads.push_back(loadAverage());
        if (roundEnded)
            roundEnded(round, frames);
    }
    return loads;
}

double medianLoad(const std::vector<double>& loads)
{
    std::vector<double> known;
    for (double load : loads)
        if (!std::isnan(load))
            known.push_back(load);
    return known.empty() ? NAN : spreadOf(known).median;
}

void TimedTurns::addTurn(const std::vector<double>& turnFrames)
{
    frames.insert(frames.end(), turnFrames.begin(), turnFrames.end());
    rounds.push_back(spreadOf(turnFrames).median);
}

Spread TimedTurns::cost() const
{
    const Spread overFrames = spreadOf(frames);
    // The centre comes from the rounds, so that each turn weighs the same whatever its number of
    // frames.
    return {spreadOf(rounds).median, overFrames.low, overFrames.high};
}

// The largest k for which the k-th smallest and k-th largest of n values
// hold their median with at least 95 % probability: 2 P(B <= k - 1) <= 0.05
// for B binomial(n, 1/2). 0 when not even the extremes do.
static size_t intervalRank(size_t n)
{
    double below = 0.0;  // P(B <= k - 1), summed up in log space, where 2^-n cannot underflow
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each term is C(n, i) / 2^n, with lgamma(m + 1) standing for ln m!. For n = 6 the first
        // term is 1/64, doubled 0.031, so k becomes 1; the next brings the doubled sum to 0.219
        // and ends the loop. For n = 5 the first already gives 0.0625 and k stays 0.
        below += std::exp(std::lgamma(double(n) + 1) - std::lgamma(double(i) + 1) - std::lgamma(double(n - i) + 1) -
                          double(n) * std::log(2.0));
        if (2.0 * below > 0.05)
            break;
        k = i + 1;
    }
    return k;
}

bool enoughRoundsToCompare(size_t rounds) { return intervalRank(rounds) > 0; }

PairedDifference comparePaired(const std::vector<double>& a, const std::vector<double>& b)
{
    RUNTIME_ASSERT(a.size() == b.size() && !a.empty(), "Paired rounds of different counts");
    std::vector<double> differences;
    for (size_t r = 0; r < a.size(); ++r)
        differences.push_back(a[r] - b[r]);
    std::sort(differences.begin(), differences.end());
    const size_t n = differences.size();
    PairedDifference paired;
    paired.median = n % 2 ? differences[n / 2] : (differences[n / 2 - 1] + differences[n / 2]) / 2.0;
    const size_t k = intervalRank(n);
    if (k == 0)
        return paired;
    paired.bounded = true;
    // k counts from 1, hence the indices k - 1 and n - k. With six rounds k is 1 and the interval
    // runs from the smallest to the largest difference, so a sign needs all six on the same side
    // of zero.
    paired.low = differences[k - 1];
    paired.high = differences[n - k];
    paired.sign = paired.high < 0.0 ? -1 : paired.low > 0.0 ? 1 : 0;
    return paired;
}

bool containsWork(const ComparisonSettings& larger, const ComparisonSettings& smaller)
{
    return larger.mode == smaller.mode && larger.alphaToCoverage == smaller.alphaToCoverage &&
           (larger.taa || !smaller.taa) &&
           larger.scaleX >= smaller.scaleX && larger.scaleY >= smaller.scaleY &&
           larger.sampleCount >= smaller.sampleCount && larger.shadedSamples() >= smaller.shadedSamples();
}

std::vector<ImpossibleOrder> checkOrderAgainstWork(const std::vector<ComparisonSettings>& work,
                                                   const RoundTimings& rounds)
{
    std::vector<ImpossibleOrder> found;
    for (size_t containing = 0; containing < work.size(); ++containing)
        for (size_t contained = 0; contained < work.size(); ++contained) {
            // Configurations with equal work contain each other, so such a pair is tested in both
            // directions.
            if (containing == contained || !containsWork(work[containing], work[contained]))
                continue;
            const PairedDifference difference = comparePaired(rounds[containing], rounds[contained]);
            if (difference.sign < 0)
                found.push_back({containing, contained, difference});
        }
    return found;
}
