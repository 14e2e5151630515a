// The verdict above the chart: which configuration is best for its cost,
// which has the lowest error, the Pareto front they lie on, and which of the
// differences along it are smaller than the timing noise.
#pragma once

#include <string>
#include <vector>

#include "measure/report/ParetoFront.h"
#include "measure/metrics/Spread.h"

struct VerdictEntry {
    std::string name;  // every name of the configuration, "p1-none, none"
    Spread cost;       // milliseconds
    double error;      // edge MAE
    // The cost of each timing round, when the configurations were timed in
    // rounds together: two such entries are compared round by round, others
    // by their interquartile ranges.
    std::vector<double> rounds = {};
};

struct Verdict {
    std::vector<size_t> front;  // indices into the entries, cheapest first
    size_t best = 0;            // best for its cost
    size_t lowest = 0;          // lowest error
    std::string headline;       // "Best for its cost: pxaa (edge MAE 9.96 at 9.18 ms); lowest error: ..."
    std::string frontText;      // the front, cheapest first, with each point's figures
    // One sentence per difference along the front smaller than the noise,
    // or one saying that there is none.
    std::vector<std::string> trust;
};

// How the costs of the rounds are compared, and the errors, in one
// paragraph for under the verdict.
extern const char* const significanceRule;

// `costUnit` follows each cost, " ms" or " ms post-process".
Verdict judgeTradeOffs(const std::vector<VerdictEntry>& entries, const std::string& costUnit);
