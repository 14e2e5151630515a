/*
 * Builds the SVG of a dot strip as text, in one pass that measures and one that draws. The first
 * pass finds the longest frame and the longest name, which fix the scale and the left margin
 * before anything is written. Elements then go out back to front, since SVG paints in document
 * order: the plot's frame, grid lines with their labels, and for each row its shading, name, dots
 * and cost bar.
 */
#include "measure/report/FrameTimeStrip.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "measure/report/Chart.h"
#include "measure/report/HtmlText.h"
#include "app/stuff.h"

namespace {

const double rowHeight = 22, characterWidth = 7.3, marginTop = 8, marginBottom = 40, marginRight = 18;
const double dotRadius = 2.2;

}  // namespace

std::string frameTimesSvg(const std::vector<FrameTimes>& rows, const std::string& axis, int width)
{
    double top = 0.0;
    size_t longestName = 0;
    for (const FrameTimes& row : rows) {
        for (double frame : row.frames)
            top = std::max(top, frame);
        longestName = std::max(longestName, displayedLength(row.name));
    }
    // One tick per 110 pixels but at least three: a width of 900 asks for 8, a width of 300 still
    // for 3.
    const int ticks = std::max(3, width / 110);
    top = axisTop(top, ticks);
    const double left = double(longestName) * characterWidth + 14, right = width - marginRight;
    const double bottom = marginTop + rowHeight * double(rows.size());
    const int height = int(bottom + marginBottom);
    // With a longest name of 10 characters and a width of 900, left is 87 and right 882, so 5 ms
    // on an axis up to 20 lands at 87 + 0.25 * 795 = 285.75.
    auto x = [&](double milliseconds) { return left + milliseconds / top * (right - left); };

    std::ostringstream svg;
    svg << formatString("<svg class=\"chart\" id=\"frame-times\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" "
                        "height=\"%d\" viewBox=\"0 0 %d %d\" font-family=\"DejaVu Sans, Verdana, sans-serif\" "
                        "font-size=\"12\">\n<title>Frame times per configuration</title>\n",
                        width, height, width, height)
        << formatString("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#fff\" stroke=\"#999\"/>\n",
                        left, marginTop, right - left, bottom - marginTop);
    const double step = tickStep(top, ticks);
    // The half step of slack keeps the last tick: summing a step such as 0.1 three times gives
    // slightly more than 0.3, and a plain comparison with the top would drop it.
    for (double tick = 0.0; tick <= top + step / 2; tick += step)
        svg << formatString("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e4e4e4\"/>"
                            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"#444\">",
                            x(tick), marginTop, x(tick), bottom, x(tick), bottom + 16)
            << tickText(tick, step) << "</text>\n";
    svg << formatString("<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">", (left + right) / 2, height - 8)
        << htmlEscaped(axis) << ", every timed frame</text>\n";

    for (size_t r = 0; r < rows.size(); ++r) {
        const FrameTimes& row = rows[r];
        const double middle = marginTop + rowHeight * (double(r) + 0.5);
        // Every second row is shaded. The fill is opaque and covers the grid lines there, and the
        // half-pixel inset spares the plot's outline.
        if (r % 2)
            svg << formatString("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#f4f4f4\"/>\n",
                                left + 0.5, middle - rowHeight / 2, right - left - 1, rowHeight);
        // textLength makes the name take exactly the width the left margin was reckoned with,
        // whatever font the viewer substitutes, so the longest name starts 8 pixels from the edge.
        svg << formatString("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" font-family=\"DejaVu Sans Mono, "
                            "monospace\" textLength=\"%.1f\" lengthAdjust=\"spacingAndGlyphs\">",
                            left - 6, middle + 4, double(displayedLength(row.name)) * characterWidth)
            << htmlEscaped(row.name) << "</text>\n<g class=\"frames\" fill=\"#1f77b4\" fill-opacity=\"0.45\">";
        // Spread across the row by the golden ratio: the same picture every time, no clumps.
        for (size_t i = 0; i < row.frames.size(); ++i) {
            // Frames 0, 1 and 2 get offsets -0.5, 0.118 and -0.264, or -7.7, 1.8 and -4.1 pixels.
            // With the radius a dot reaches at most 9.9 pixels from the middle, inside the row's
            // half height of 11.
            const double offset = std::fmod(double(i) * 0.6180339887, 1.0) - 0.5;
            svg << formatString("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\"/>", x(row.frames[i]),
                                middle + offset * rowHeight * 0.7, dotRadius);
        }
        svg << "</g>\n"
            << formatString("<line class=\"cost\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#222\" "
                            "stroke-width=\"2.5\"/>\n",
                            x(row.cost), middle - rowHeight * 0.45, x(row.cost), middle + rowHeight * 0.45);
    }
    svg << "</svg>\n";
    return svg.str();
}
