/*
 * Draws one panel of the figures as an SVG string. It rounds both axis tops up to whole tick
 * steps, then emits grid, front, spread bars, symbols and names in that order, because later SVG
 * elements cover earlier ones. While drawing the front and the bars it collects boxes along them,
 * which the label placement receives as obstacles together with one request per entry. Entries,
 * points, requests and placed labels are matched by index alone, so none of these lists may be
 * filtered or reordered on its own.
 */
#include "measure/report/Chart.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "measure/report/ChartLabels.h"
#include "measure/report/HtmlText.h"
#include "measure/report/ParetoFront.h"
#include "app/stuff.h"

const char* const frontColour = "#2ca02c";

namespace {

// Colour by post-process mode, symbol by how the frame is sampled, so that
// the settings can be read off a point as well as its name.
const char* const modeColours[] = {"#555555", "#ff7f0e", "#d62728", "#1f77b4", "#9467bd"};

enum class Symbol { circle, square, diamond, triangle, invertedTriangle };

// Supersampling is tested first, so a scale above 1 decides between the two triangles and sample
// shading no longer matters. An entry with scale 2, 4 samples and sample shading gets the inverted
// triangle, not the diamond.
Symbol samplingSymbol(const ChartEntry& entry)
{
    const bool supersampled = entry.scale > 1.0f, multisampled = entry.sampleCount > 1;
    if (supersampled)
        return multisampled ? Symbol::invertedTriangle : Symbol::triangle;
    if (multisampled)
        return entry.sampleShading > 0.0f ? Symbol::diamond : Symbol::square;
    return Symbol::circle;
}

const double pointRadius = 5.5;
// Labels are set in a monospaced font stretched to exactly this width per
// character, so that the placement knows their size.
const double fontSize = 12.0, characterWidth = 7.3, labelHeight = 15.0;
// The left margin holds the value ticks and the rotated axis title, the bottom one the cost ticks
// 16 pixels below the plot and the title 10 pixels above the edge. Changing a margin means
// checking those offsets in chartSvg.
const double marginLeft = 62, marginRight = 18, marginTop = 30, marginBottom = 46;

// Each shape leaves its tag open and the shared fill string closes it. The factors on r keep the
// visual weight similar: the square covers 3.24 r² and the diamond 2.88 r², against 3.14 r² for
// the circle.
std::string symbolSvg(Symbol symbol, double x, double y, const char* colour)
{
    const double r = pointRadius;
    const std::string fill = formatString(" fill=\"%s\" stroke=\"#fff\" stroke-width=\"1\"/>\n", colour);
    switch (symbol) {
    case Symbol::circle: return formatString("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\"", x, y, r) + fill;
    case Symbol::square:
        return formatString("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"", x - r * 0.9, y - r * 0.9,
                            1.8 * r, 1.8 * r) +
               fill;
    case Symbol::diamond:
        return formatString("<path d=\"M%.1f %.1fL%.1f %.1fL%.1f %.1fL%.1f %.1fZ\"", x, y - r * 1.2, x + r * 1.2, y,
                            x, y + r * 1.2, x - r * 1.2, y) +
               fill;
    case Symbol::triangle:
        return formatString("<path d=\"M%.1f %.1fL%.1f %.1fL%.1f %.1fZ\"", x, y - r * 1.2, x + r * 1.1, y + r * 0.8,
                            x - r * 1.1, y + r * 0.8) +
               fill;
    case Symbol::invertedTriangle:
        return formatString("<path d=\"M%.1f %.1fL%.1f %.1fL%.1f %.1fZ\"", x, y + r * 1.2, x + r * 1.1, y - r * 0.8,
                            x - r * 1.1, y - r * 0.8) +
               fill;
    }
    return "";
}

}  // namespace

// Rounds the raw step up to 1, 2 or 5 times a power of ten, so there are never more steps than
// asked for. A top of 10 with 6 ticks gives 1.67 and so 2; a raw step of 0.07 exceeds 0.05 and
// becomes 0.1. The top must be positive because its logarithm is taken.
double tickStep(double top, int ticks)
{
    const double raw = top / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power)
            return factor * power;
    return 10.0 * power;
}

// Leaves 6% of headroom and ends the axis on a tick: 9.5 with 6 ticks becomes 10.07, the step 2
// and the top 12. Zero, negative and NaN input gives 1, so the scales never divide by zero.
double axisTop(double largest, int ticks)
{
    if (!(largest > 0.0))
        return 1.0;
    const double step = tickStep(largest * 1.06, ticks);
    return std::ceil(largest * 1.06 / step) * step;
}

// Uses just enough decimals to tell neighbouring ticks apart: a step of 0.05 gives 2, a step of
// 0.2 gives 1.
std::string tickText(double value, double step)
{
    const int decimals = step >= 1.0 ? 0 : int(std::ceil(-std::log10(step)));
    return formatString("%.*f", decimals, value);
}

// Written by hand, so it has to be changed together with modeColours and samplingSymbol.
std::string chartStyleNote()
{
    return "Colour: post-process mode (None grey, FXAA orange, SMAA red, PXAA blue, TPXAA purple). Symbol: sampling "
           "(circle one sample, square MSAA, diamond SGSSAA, triangle OGSSAA, inverted triangle OGSSAA with MSAA). "
           "The bar through a point spans the interquartile range of its timed frames; the green line joins the "
           "Pareto front.";
}

// The panel index must be valid for the panels and for the points of every entry.
std::string chartSvg(const ChartFigures& figures, size_t panelIndex, int width, int height)
{
    const ChartPanel& panel = figures.panels[panelIndex];
    std::vector<TradeOff> points;
    double costTop = 0.0, valueTop = 0.0;
    for (const ChartEntry& entry : figures.entries) {
        const ChartPoint& point = entry.points[panelIndex];
        points.push_back({point.cost.median, point.value});
        costTop = std::max(costTop, point.cost.high);
        valueTop = std::max(valueTop, point.value);
    }
    // About one tick per 110 pixels across and per 70 down, but at least three: a width of 660
    // asks for 6.
    const int xTicks = std::max(3, width / 110), yTicks = std::max(3, height / 70);
    costTop = axisTop(costTop, xTicks);
    valueTop = axisTop(valueTop, yTicks);
    const Box plot = {marginLeft, marginTop, width - marginRight, height - marginBottom};
    auto x = [&](double cost) { return plot.left + cost / costTop * (plot.right - plot.left); };
    // SVG's y grows downwards, so values are subtracted from the bottom edge.
    auto y = [&](double value) { return plot.bottom - value / valueTop * (plot.bottom - plot.top); };

    std::ostringstream svg;
    svg << formatString("<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                        "viewBox=\"0 0 %d %d\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\">\n",
                        width, height, width, height)
        << "<title>" << htmlEscaped(panel.title) << "</title>\n"
        << formatString("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#fff\" stroke=\"#999\"/>\n",
                        plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top)
        << formatString("<text x=\"%.1f\" y=\"18\" font-size=\"14\" font-weight=\"bold\">", plot.left)
        << htmlEscaped(panel.title) << "</text>\n";

    // Grid and ticks.
    const double costStep = tickStep(costTop, xTicks), valueStep = tickStep(valueTop, yTicks);
    // The extra half step keeps the last tick when repeated addition has drifted slightly past the
    // top.
    for (double cost = 0.0; cost <= costTop + costStep / 2; cost += costStep)
        svg << formatString("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e4e4e4\"/>"
                            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"#444\">",
                            x(cost), plot.top, x(cost), plot.bottom, x(cost), plot.bottom + 16)
            << tickText(cost, costStep) << "</text>\n";
    for (double value = 0.0; value <= valueTop + valueStep / 2; value += valueStep)
        svg << formatString("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e4e4e4\"/>"
                            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#444\">",
                            plot.left, y(value), plot.right, y(value), plot.left - 6, y(value) + 4)
            << tickText(value, valueStep) << "</text>\n";
    svg << formatString("<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">", (plot.left + plot.right) / 2, height - 10)
        << htmlEscaped(panel.costAxis) << "</text>\n"
        << formatString("<text transform=\"translate(16 %.1f) rotate(-90)\" text-anchor=\"middle\">",
                        (plot.top + plot.bottom) / 2)
        << htmlEscaped(panel.valueAxis) << "</text>\n";

    // The front under the points. Its line and the spreads' bars are
    // obstacles to the names, as thin boxes along them.
    std::vector<Box> obstacles;
    if (panel.front) {
        svg << "<polyline class=\"front\" fill=\"none\" stroke=\"" << frontColour
            << "\" stroke-width=\"3\" stroke-linejoin=\"round\" points=\"";
        // The front holds indices into points, and the line joins them in the order returned.
        const std::vector<size_t> front = paretoFront(points);
        for (size_t i = 0; i < front.size(); ++i) {
            const double px = x(points[front[i]].cost), py = y(points[front[i]].error);
            svg << formatString("%.1f,%.1f ", px, py);
            if (i == 0)
                continue;
            const double fromX = x(points[front[i - 1]].cost), fromY = y(points[front[i - 1]].error);
            // Boxes along the segment sit less than 3 pixels apart and are 4 wide, so they leave
            // no gap, while one box around a slanted segment would block far more space. A 10
            // pixel segment gets 4 steps. The added 1 avoids dividing by zero when two points
            // coincide.
            const int steps = int(std::hypot(px - fromX, py - fromY) / 3.0) + 1;
            for (int step = 0; step <= steps; ++step) {
                const double t = double(step) / steps;
                const double lx = fromX + (px - fromX) * t, ly = fromY + (py - fromY) * t;
                obstacles.push_back({lx - 2, ly - 2, lx + 2, ly + 2});
            }
        }
        svg << "\"/>\n";
    }

    // Spreads, then points, then names over everything.
    std::vector<LabelRequest> requests;
    for (const ChartEntry& entry : figures.entries) {
        const ChartPoint& point = entry.points[panelIndex];
        const double py = y(point.value);
        // The mode indexes the colour table directly and must lie within 0 to 4.
        const char* colour = modeColours[entry.mode];
        svg << formatString("<path d=\"M%.1f %.1fH%.1fM%.1f %.1fV%.1fM%.1f %.1fV%.1f\" stroke=\"%s\" "
                            "stroke-width=\"1.5\"/>\n",
                            x(point.cost.low), py, x(point.cost.high), x(point.cost.low), py - 4, py + 4,
                            x(point.cost.high), py - 4, py + 4, colour);
        // The width includes 2 pixels of padding on each side: 10 characters ask for 77 pixels,
        // and the text below is stretched to the 73 that remain.
        requests.push_back(
            {x(point.cost.median), py, double(displayedLength(entry.name)) * characterWidth + 4, labelHeight});
        obstacles.push_back({x(point.cost.low), py - 4, x(point.cost.high), py + 4});
    }
    // A separate pass, so that no entry's bar covers another's symbol.
    for (size_t i = 0; i < figures.entries.size(); ++i)
        svg << symbolSvg(samplingSymbol(figures.entries[i]), requests[i].x, requests[i].y,
                         modeColours[figures.entries[i].mode]);
    // Placement has to wait until the front and all bars have added their obstacles.
    const std::vector<PlacedLabel> placed = placeLabels(requests, plot, pointRadius + 1, obstacles);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Box& box = placed[i].box;
        if (placed[i].needsLeader) {
            // Clamping the point to the box finds the nearest spot on it: for a box from 100 to
            // 170, a point at 90 is joined to the edge at 100.
            const double toX = std::clamp(requests[i].x, box.left, box.right);
            const double toY = std::clamp(requests[i].y, box.top, box.bottom);
            svg << formatString("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#888\"/>\n",
                                requests[i].x, requests[i].y, toX, toY);
        }
        const std::string& name = figures.entries[i].name;
        // The white stroke is painted before the fill, so it forms a halo that keeps the name
        // readable over lines without thinning its letters.
        svg << formatString("<text class=\"label\" x=\"%.1f\" y=\"%.1f\" font-family=\"DejaVu Sans Mono, monospace\" "
                            "font-size=\"%.0f\" textLength=\"%.1f\" lengthAdjust=\"spacingAndGlyphs\" stroke=\"#fff\" "
                            "stroke-width=\"3\" paint-order=\"stroke\">",
                            box.left + 2, box.bottom - 4, fontSize, box.right - box.left - 4)
            << htmlEscaped(name) << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}
