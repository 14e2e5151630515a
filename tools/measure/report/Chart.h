// The trade-off chart: an error figure against cost for every
// configuration, panels for the measured cells pooled and one for each
// cell (a scene cell or a picture). Each panel is an SVG drawing for the
// page: every point named beside it, its cost's interquartile range as a
// bar, and the Pareto front as a line through the configurations that no
// other beats on both cost and error.
#pragma once

#include <string>
#include <vector>

#include "measure/metrics/Spread.h"
#include "compare/GLManager.h"

// One configuration's point in one panel.
struct ChartPoint {
    Spread cost;   // milliseconds
    double value;  // the panel's figure
};

struct ChartEntry {
    std::string name;  // every name of the configuration, "p1-none, none"
    // The settings, for the point's colour and symbol.
    PPAAMode mode = PPAA_NONE;
    float scale = 1.0f;
    int sampleCount = 1;
    float sampleShading = 0.0f;
    std::vector<ChartPoint> points;  // one per panel
};

struct ChartPanel {
    std::string title;   // "All cells: edge error against the whole frame's cost"
    std::string costAxis;   // "frame ms"
    std::string valueAxis;  // "edge MAE (levels)"
    bool front = true;      // false where the figure is no error (a picture's change): no front
};

struct ChartFigures {
    std::vector<ChartPanel> panels;
    std::vector<ChartEntry> entries;
};

// The panel as an <svg> element of the given size in pixels.
std::string chartSvg(const ChartFigures& figures, size_t panel, int width, int height);

// The colour of the front line, "#2ca02c".
extern const char* const frontColour;

// What the colours and symbols stand for, one sentence.
std::string chartStyleNote();

// The axes of the charts: a round step for about `ticks` grid lines over
// [0, top] (1, 2 or 5 times a power of ten), the axis from 0 to a little
// above the largest value ending on a step, and a tick's text with the
// decimals its step needs.
double tickStep(double top, int ticks);
double axisTop(double largest, int ticks);
std::string tickText(double value, double step);
