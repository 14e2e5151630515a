/*
 * Condenses timings into quartiles and compares costs by their ranges and errors by a fixed
 * tolerance.
 */
#include "measure/metrics/Spread.h"

#include <algorithm>
#include <cmath>

#include "app/Timer.h"

// Needs a sorted, non-empty vector. For 10, 20, 30, 40 and fraction 0.25 the position is 0.75,
// which gives 17.5.
static double quantile(const std::vector<double>& sorted, double fraction)
{
    const double position = fraction * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(position));
    // At the last value there is no next one to blend with.
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (position - double(below));
}

Spread spreadOf(std::vector<double> values)
{
    RUNTIME_ASSERT(!values.empty(), "Spread of no values");
    std::sort(values.begin(), values.end());
    return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75)};
}

bool significantlyApart(const Spread& a, const Spread& b) { return a.high < b.low || b.high < a.low; }

int compareErrors(double a, double b)
{
    if (a <= b - errorTolerance)
        return -1;
    return a >= b + errorTolerance ? 1 : 0;
}
