/*
 * Looks up each chart entry's configuration by label, then walks the history in the order given
 * and appends at most one point per baseline to each panel's trail. A missing point is skipped
 * rather than padded, so two trails of one entry can differ in length and a position in a trail
 * does not identify a baseline.
 */
#include "measure/report/BaselineTrails.h"

#include <cmath>

namespace {

const ComparedConfiguration* configurationOf(const ChartEntry& entry,
                                             const std::vector<ComparedConfiguration>& configurations)
{
    for (const ComparedConfiguration& configuration : configurations)
        if (configuration.label == entry.name)
            return &configuration;
    return nullptr;
}

}  // namespace

void addBaselineTrails(ChartFigures& chart, const std::vector<Baseline>& history,
                       const std::vector<ComparedConfiguration>& configurations, bool flip, double pixelsPerDegree)
{
    for (ChartEntry& entry : chart.entries) {
        // One empty trail per panel is set up even for an entry without a configuration, so
        // indexing trails by panel stays valid.
        entry.trails.assign(chart.panels.size(), {});
        const ComparedConfiguration* configuration = configurationOf(entry, configurations);
        if (!configuration)
            continue;
        // The tolerance is relative: at 60 pixels per degree it allows a difference of 0.0006. The
        // negated test also skips a baseline whose condition is NaN.
        for (const Baseline& baseline : history) {
            // The manifest keeps six digits of the viewing condition.
            if (flip && !(std::fabs(baseline.pixelsPerDegree - pixelsPerDegree) <= 1e-5 * pixelsPerDegree))
                continue;
            const std::map<std::string, CellResult>* cells = baselineOf(baseline, *configuration);
            if (!cells)
                continue;
            for (size_t panel = 0; panel < chart.panels.size(); ++panel) {
                const auto cell = cells->find(chart.panels[panel].cell);
                // The panel's cost is an index into the cell's costs, which may be shorter in an
                // earlier run.
                if (cell == cells->end() || chart.panels[panel].cost >= cell->second.costs.size())
                    continue;
                const double value = flip ? cell->second.flipMean : cell->second.edgeError;
                const Spread& cost = cell->second.costs[chart.panels[panel].cost];
                if (std::isfinite(value) && std::isfinite(cost.median))
                    entry.trails[panel].push_back({cost, value});
            }
        }
    }
}
