/*
 * Turns measured configurations, each with an edge error and a cost, into a worded verdict: the
 * best for its cost, the lowest error, the Pareto front, and how far that ranking can be trusted.
 * judgeTradeOffs picks from median costs and errors alone, then goes back over the picks with
 * costOrder and compareErrors and words the differences that noise could explain. Two costs are
 * compared round by round when both entries have equally many rounds, otherwise by their spreads.
 */
#include "measure/report/Verdict.h"

#include <algorithm>
#include <utility>

#include "app/stuff.h"
#include "measure/run/InterleavedTiming.h"

// The 0.005 here is plain text and doesn't follow errorTolerance, which the verdict's own
// sentences print.
const char* const significanceRule =
    "One cost is lower than another only when the 95 % interval of their per-round differences excludes zero; "
    "against a baseline, two costs differ significantly when their interquartile ranges (IQR, the middle half of "
    "the timed frames) do not overlap. Edge errors differ by 0.005 levels or more.";

namespace {

std::string figures(const VerdictEntry& entry, const std::string& costUnit)
{
    // The unit is appended outside the format, so a % in it is never read as a conversion. It
    // brings its own leading space: error 0.417, median 1.3 and " ms" give "0.42 at 1.30 ms".
    return formatString("%.2f at %.2f", entry.error, entry.cost.median) + costUnit;
}

std::string range(const Spread& cost) { return formatString("%.2f\u2013%.2f", cost.low, cost.high); }

bool timedInRounds(const VerdictEntry& a, const VerdictEntry& b)
{
    // Pairing needs a partner for every round, so unequal counts fall back to the spreads, as do
    // entries without rounds.
    return !a.rounds.empty() && a.rounds.size() == b.rounds.size();
}

// -1 when a costs less than b beyond the noise, 1 when more, 0 when this run can't tell.
int costOrder(const VerdictEntry& a, const VerdictEntry& b)
{
    if (timedInRounds(a, b))
        return comparePaired(a.rounds, b.rounds).sign;
    if (!significantlyApart(a.cost, b.cost))
        return 0;
    return a.cost.median < b.cost.median ? -1 : 1;
}

// Expects a to be the one with the lower median; the sentence says how much more b costs.
std::string costDoubt(const VerdictEntry& a, const VerdictEntry& b, const std::string& costUnit)
{
    const std::string more = formatString("Not significant: %s costs %.2f", b.name.c_str(),
                                          b.cost.median - a.cost.median) +
                             costUnit + " more than " + a.name;
    if (!timedInRounds(a, b))
        return more + ", within their spreads (IQR " + range(a.cost) + " and " + range(b.cost) + costUnit +
               "): this run can't tell their costs apart.";
    // The arguments are swapped against costOrder(a, b), so that the interval describes b minus a,
    // the same direction as the "more" in the sentence.
    const PairedDifference paired = comparePaired(b.rounds, a.rounds);
    const std::string interval =
        formatString("round by round the difference lies between %.2f and %.2f", paired.low, paired.high) + costUnit +
        " (95 % interval)";
    // The medians of the rounds and their differences can disagree when the rounds are few or lopsided.
    if (paired.sign < 0)
        return more + " by the medians, yet " + interval + ": this run can't tell which costs more.";
    // For example, an interval from -0.03 to 0.12 lets either one be the cheaper.
    return more + "; " + interval + ", which holds zero: this run can't tell their costs apart.";
}

// Timed in rounds too few for any interval: no two costs compare, which
// one sentence says for all of them.
bool tooFewRounds(const std::vector<VerdictEntry>& entries)
{
    // Only the first entry is looked at, so it speaks for the whole list, which must not be empty.
    return !entries.front().rounds.empty() && !enoughRoundsToCompare(entries.front().rounds.size());
}

// What can't be told apart between the cheaper a and the dearer b.
std::vector<std::string> doubts(const VerdictEntry& a, const VerdictEntry& b, const std::string& costUnit,
                                bool costsCompare)
{
    std::vector<std::string> found;
    // Both 0 (can't tell) and 1 (the rounds contradict the medians) count as doubt; costDoubt
    // words them differently.
    if (costsCompare && costOrder(a, b) != -1)
        found.push_back(costDoubt(a, b, costUnit));
    // Errors don't depend on timing, so this is checked even when no costs compare, and one pair
    // can yield both sentences.
    if (compareErrors(a.error, b.error) == 0)
        found.push_back("Not significant: " + a.name + " and " + b.name + " have the same edge error within " +
                        formatString("%.3f", errorTolerance) + " levels.");
    return found;
}

}  // namespace

// Needs at least one entry. The order matters: the front comes first, since the headline, the
// pairs to check and the search for uncertain entries all build on it.
Verdict judgeTradeOffs(const std::vector<VerdictEntry>& entries, const std::string& costUnit)
{
    // Kept parallel to entries, so the indices in the front, best and lowest serve for both lists.
    std::vector<TradeOff> points;
    for (const VerdictEntry& entry : entries)
        points.push_back({entry.cost.median, entry.error});
    Verdict verdict;
    verdict.front = paretoFront(points);
    verdict.best = bestForItsCost(points, verdict.front);
    verdict.lowest = lowestError(verdict.front);
    const VerdictEntry& best = entries[verdict.best];
    const VerdictEntry& lowest = entries[verdict.lowest];
    verdict.headline = verdict.best == verdict.lowest
                           ? "Best for its cost and lowest error: " + best.name + " (edge MAE " +
                                 figures(best, costUnit) + ")."
                           : "Best for its cost: " + best.name + " (edge MAE " + figures(best, costUnit) +
                                 "); lowest error: " + lowest.name + " (" + figures(lowest, costUnit) + ").";

    verdict.frontText = "On the front, cheapest first: ";
    for (size_t i = 0; i < verdict.front.size(); ++i)
        verdict.frontText += (i ? " \u2192 " : "") + entries[verdict.front[i]].name + " (" +
                             figures(entries[verdict.front[i]], costUnit) + ")";
    verdict.frontText += ".";

    // The steps along the front, and the verdict's two names against the
    // cheapest and each other, each pair once.
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 1; i < verdict.front.size(); ++i)
        pairs.push_back({verdict.front[i - 1], verdict.front[i]});
    // With a front A, B, C, D, best C and lowest D, the steps already hold C-D, so only A-C is
    // added. When best is also the cheapest or the lowest, that pair names one entry twice and is
    // dropped. The search compares ordered pairs, which works because both kinds run from cheaper
    // to dearer.
    for (std::pair<size_t, size_t> pair : {std::make_pair(verdict.front.front(), verdict.best),
                                           std::make_pair(verdict.best, verdict.lowest)})
        if (pair.first != pair.second && std::find(pairs.begin(), pairs.end(), pair) == pairs.end())
            pairs.push_back(pair);
    const bool costsCompare = !tooFewRounds(entries);
    // One sentence stands in for a cost doubt on every pair. It also keeps trust from being empty,
    // so the closing claim that the ranking holds can't appear.
    if (!costsCompare)
        verdict.trust.push_back(formatString("Not significant: %zu timing %s too few to tell any two costs apart "
                                             "(it takes 6; give more --timing-frames).",
                                             entries.front().rounds.size(),
                                             entries.front().rounds.size() == 1 ? "round is" : "rounds are"));
    for (const auto& [cheaper, dearer] : pairs)
        for (const std::string& doubt : doubts(entries[cheaper], entries[dearer], costUnit, costsCompare))
            verdict.trust.push_back(doubt);
    // Off the front only by the noise: every configuration that beats it
    // does so at a cost this run can't tell from its own.
    std::vector<std::string> uncertain;
    for (size_t i = 0; i < entries.size() && costsCompare; ++i) {
        if (std::find(verdict.front.begin(), verdict.front.end(), i) != verdict.front.end())
            continue;
        bool clearly = false;
        // One rival that is no worse on both medians and cheaper beyond the noise settles it. An
        // entry at cost 2.00 whose only such rival costs 1.98, with costOrder 0 between them,
        // stays uncertain.
        for (size_t j = 0; j < entries.size() && !clearly; ++j)
            clearly = j != i && points[j].cost <= points[i].cost && points[j].error <= points[i].error &&
                      costOrder(entries[j], entries[i]) == -1;
        if (!clearly)
            uncertain.push_back(entries[i].name);
    }
    if (!uncertain.empty()) {
        std::string names;
        // Two names become "A and B", three "A; B and C".
        for (size_t i = 0; i < uncertain.size(); ++i)
            names += (i == 0 ? "" : i + 1 == uncertain.size() ? " and " : "; ") + uncertain[i];
        verdict.trust.push_back("Not significant: " + names + (uncertain.size() == 1 ? " is" : " are") +
                                " off the front only by cost differences " +
                                (entries.front().rounds.empty() ? "within the spreads" : "the rounds don't bear out") +
                                ": " + (uncertain.size() == 1 ? "it" : "each") + " may belong on it.");
    }
    // Reached empty only when no check above raised a doubt. The single entry is tested first,
    // because its front also has size 1 and it has no others to beat.
    if (verdict.trust.empty())
        verdict.trust.push_back(entries.size() == 1 ? "Only one configuration was measured."
                                : verdict.front.size() == 1
                                    ? "It beats every other configuration on cost and error, beyond the spreads."
                                : entries.front().rounds.empty()
                                    ? "Every cost step along the front is larger than the spreads on both sides, "
                                      "and every error step larger than the tables' resolution: the ranking holds."
                                    : "Every cost step along the front holds round by round, and every error step "
                                      "is larger than the tables' resolution: the ranking holds.");
    return verdict;
}
