// The trade-off between cost and error: the configurations that no other
// beats on both (the Pareto front), and the one among them that buys the
// most error reduction per millisecond.
#pragma once

#include <cstddef>
#include <vector>

struct TradeOff {
    double cost;   // median milliseconds
    double error;  // edge MAE
};

// Indices of the points no other point dominates, cheapest first (and of
// equal cost, lowest error first). A point is dominated by one that costs
// no more and errs no more and is better in at least one of the two;
// identical points are both on the front.
std::vector<size_t> paretoFront(const std::vector<TradeOff>& points);

// Of the front (as paretoFront returns it), the point that removes the most
// error per extra millisecond over the front's cheapest point; the cheapest
// itself when the front has one point or nothing beyond it removes error.
size_t bestForItsCost(const std::vector<TradeOff>& points, const std::vector<size_t>& front);

// The front point with the lowest error (the last of the front).
size_t lowestError(const std::vector<size_t>& front);
