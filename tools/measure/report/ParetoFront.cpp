/*
 * Picks the undominated points by comparing every pair, then answers two questions about them. A
 * front is a list of indices into the caller's points, so it is only meaningful with the same,
 * unchanged vector. Both selectors depend on the order paretoFront sorts it into, and both refuse
 * an empty front.
 */
#include "measure/report/ParetoFront.h"

#include <algorithm>

#include "app/Timer.h"

static bool dominates(const TradeOff& a, const TradeOff& b)
{
    // The strict part spares equals: (2, 4) dominates (2, 5), but two points at (2, 5) leave each
    // other alone.
    return a.cost <= b.cost && a.error <= b.error && (a.cost < b.cost || a.error < b.error);
}

std::vector<size_t> paretoFront(const std::vector<TradeOff>& points)
{
    std::vector<size_t> front;
    for (size_t i = 0; i < points.size(); ++i) {
        bool dominated = false;
        for (size_t j = 0; j < points.size() && !dominated; ++j)
            dominated = j != i && dominates(points[j], points[i]);
        if (!dominated)
            front.push_back(i);
    }
    // The stable sort keeps identical points in input order, so results are repeatable.
    std::stable_sort(front.begin(), front.end(), [&](size_t a, size_t b) {
        return points[a].cost != points[b].cost ? points[a].cost < points[b].cost : points[a].error < points[b].error;
    });
    return front;
}

size_t bestForItsCost(const std::vector<TradeOff>& points, const std::vector<size_t>& front)
{
    RUNTIME_ASSERT(!front.empty(), "A front of no points");
    const TradeOff& cheapest = points[front.front()];
    size_t best = front.front();
    double bestRate = 0.0;
    for (size_t i = 1; i < front.size(); ++i) {
        const TradeOff& point = points[front[i]];
        const double removed = cheapest.error - point.error;
        const double extra = point.cost - cheapest.cost;
        // Along the front cost rises as error falls; identical points remove nothing.
        if (removed > 0.0 && extra > 0.0 && removed / extra > bestRate) {
            bestRate = removed / extra;
            best = front[i];
        }
    }
    return best;
}

size_t lowestError(const std::vector<size_t>& front)
{
    RUNTIME_ASSERT(!front.empty(), "A front of no points");
    // Holds because error never rises along a sorted front: a dearer point with no less error
    // would be dominated.
    return front.back();
}
