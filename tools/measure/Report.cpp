/*
 * Turns measured results into text: tables of ready-formatted strings, a Markdown report made from
 * them, and a CSV. The shared helpers errorColumns and costColumns fix the order of the figures,
 * so the headers in reportTables and csvReport must list the same columns in the same order. Scene
 * figures are looked up by the indices in options.scenes, because result.cells has a slot per
 * scene and just the measured ones are filled. The functions keep no state between calls.
 */
#include "Report.h"

#include <cmath>
#include <sstream>

#include "FrameCapture.h"
#include "app/stuff.h"

std::string figureText(double value, int decimals)
{
    // PSNR is infinite when two images are identical, so this is an ordinary result. It gets a
    // fixed spelling, whatever the number of decimals.
    if (std::isinf(value))
        return "inf";
    return formatString("%.*f", decimals, value);
}

static std::vector<std::string> errorColumns(const CellFigures& figures, int decimals)
{
    return {figureText(figures.error.meanAbsolute(), decimals), figureText(figures.error.psnr(), decimals),
            figureText(figures.edgeError.meanAbsolute(), decimals), figureText(figures.edgeError.psnr(), decimals),
            figureText(figures.flicker.meanAbsolute(), decimals)};
}

static std::vector<std::string> costColumns(const FrameCost& cost, int decimals)
{
    return {figureText(cost.drawMilliseconds, decimals), figureText(cost.postMilliseconds, decimals),
            figureText(cost.frameMilliseconds, decimals)};
}

// first is taken by value, so the caller's list stays unchanged and calls can be nested to chain
// three groups of columns.
static std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string measuringConditions(const Options& options)
{
    return formatString("Animation time %g, flicker over %d frames %.4g apart, cost the median of %d frames.",
                        double(options.time), options.frames, double(frameStep), options.timingFrames);
}

std::vector<ReportTable> reportTables(const std::vector<ConfigurationResult>& results, const Options& options)
{
    // These five headings match the five values of errorColumns, in order.
    const std::vector<std::string> errorHeader = {"MAE", "PSNR dB", "edge MAE", "edge PSNR dB", "flicker"};

    ReportTable pooled;
    pooled.caption = "All measured cells pooled";
    pooled.header = joined({"configuration", "settings", "draw ms", "post ms", "frame ms"}, errorHeader);
    // One flag per column, true for numbers: two text columns, three costs and five error figures
    // make ten. A column added to the header needs its flag here too.
    pooled.numeric = {false, false, true, true, true, true, true, true, true, true};
    for (const ConfigurationResult& result : results)
        pooled.rows.push_back(
            joined(joined({result.name, result.settings}, costColumns(result.cost, tableDecimals)),
                   errorColumns(result.all, tableDecimals)));

    ReportTable perCell;
    perCell.caption = "Each configuration per scene cell";
    perCell.header = joined({"configuration", "scene"}, errorHeader);
    perCell.numeric = {false, false, true, true, true, true, true};
    for (const ConfigurationResult& result : results)
        for (int scene : options.scenes)
            perCell.rows.push_back(joined({result.name, sceneCells[scene].name},
                                          errorColumns(result.cells[size_t(scene)], tableDecimals)));

    // The cells and the reference are the same for every configuration.
    ReportTable cells;
    cells.caption = "The scene cells";
    cells.header = {"scene", "pixels", "edge pixels", "reference change"};
    cells.numeric = {false, true, true, true};
    for (int scene : options.scenes) {
        // front() needs at least one result, so this function must not be called with an empty
        // list.
        const CellFigures& figures = results.front().cells[size_t(scene)];
        // The share of edge pixels in percent: 1500 of 60000 pixels give "2.5 %". The cell must
        // have pixels, as their count is the divisor.
        cells.rows.push_back({sceneCells[scene].name, std::to_string(figures.pixels),
                              figureText(100.0 * double(figures.edgePixels) / double(figures.pixels), 1) + " %",
                              figureText(figures.referenceChange.meanAbsolute(), tableDecimals)});
    }
    return {pooled, perCell, cells};
}

std::vector<ReportTable> sceneMatrices(const std::vector<ConfigurationResult>& results, const Options& options)
{
    // Builds one table with a row per configuration and a column per scene, plus the pooled figure
    // last. value picks the figure to show; a plain function pointer is enough because the lambdas
    // passed below capture nothing.
    auto matrix = [&](const char* caption, double (*value)(const CellFigures&)) {
        ReportTable table;
        table.caption = caption;
        table.header = {"configuration"};
        table.numeric = {false};
        for (int scene : options.scenes) {
            table.header.push_back(sceneCells[scene].name);
            table.numeric.push_back(true);
        }
        table.header.push_back("all");
        table.numeric.push_back(true);
        // A hint for whoever renders the table; printMarkdownTable doesn't read it.
        table.lowestIsBest = true;
        for (const ConfigurationResult& result : results) {
            std::vector<std::string> row = {result.name};
            for (int scene : options.scenes)
                row.push_back(figureText(value(result.cells[size_t(scene)]), tableDecimals));
            row.push_back(figureText(value(result.all), tableDecimals));
            table.rows.push_back(row);
        }
        return table;
    };
    return {matrix("Edge MAE per scene cell (lowest in bold)",
                   [](const CellFigures& figures) { return figures.edgeError.meanAbsolute(); }),
            matrix("Flicker per scene cell (lowest in bold)",
                   [](const CellFigures& figures) { return figures.flicker.meanAbsolute(); })};
}

// A bar in a cell (a picture's file name may hold one) would end it.
static std::string markdownCell(const std::string& text)
{
    // "a|b.png" becomes "a\|b.png", which Markdown shows as a plain bar.
    std::string cell;
    for (char c : text)
        cell += c == '|' ? std::string("\\|") : std::string(1, c);
    return cell;
}

static void printMarkdownTable(std::ostream& out, const ReportTable& table)
{
    out << "|";
    for (const std::string& heading : table.header)
        out << " " << heading << " |";
    out << "\n|";
    // The separator line Markdown requires under the heading. "---:" aligns a column to the right,
    // so numbers with equal decimals line up. It takes its length from numeric, which must
    // therefore have as many entries as header.
    for (bool numeric : table.numeric)
        out << (numeric ? "---:|" : "---|");
    out << "\n";
    for (const std::vector<std::string>& row : table.rows) {
        out << "|";
        for (const std::string& cell : row)
            out << " " << markdownCell(cell) << " |";
        out << "\n";
    }
}

std::string markdownText(const RunInfo& run, const std::string& conditions, const std::vector<ReportTable>& tables)
{
    std::ostringstream out;
    out << "jaglens-measure " << run.version << " on " << run.renderer << ", OpenGL " << run.glVersion << ", "
        << run.date << ".\n"
        << conditions << "\n";
    for (const ReportTable& table : tables) {
        // The blank line ends the table before it; without one, Markdown would read the next
        // table's lines as further rows.
        out << "\n";
        printMarkdownTable(out, table);
    }
    return out.str();
}

std::string markdownReport(const std::vector<ConfigurationResult>& results, const Options& options,
                           const RunInfo& run)
{
    return markdownText(run, measuringConditions(options), reportTables(results, options));
}

std::string csvReport(const std::vector<ConfigurationResult>& results, const Options& options)
{
    std::ostringstream csv;
    csv << "configuration,scene,settings,draw_ms,post_ms,frame_ms,mae,psnr_db,edge_mae,edge_psnr_db,flicker,"
           "pixels,edge_pixels,reference_change\n";
    for (const ConfigurationResult& result : results) {
        // Writes one line of 14 fields in the order of the header: three labels, three costs, five
        // error figures and three cell figures. The settings are quoted so that a comma inside
        // them doesn't split the field. Cost is measured for the frame as a whole, so a
        // configuration's lines all repeat the same three values.
        auto row = [&](const char* scene, const CellFigures& figures) {
            csv << result.name << "," << scene << ",\"" << result.settings << "\"";
            for (const std::string& value :
                 joined(costColumns(result.cost, csvDecimals), errorColumns(figures, csvDecimals)))
                csv << "," << value;
            csv << "," << figures.pixels << "," << figures.edgePixels << ","
                << figureText(figures.referenceChange.meanAbsolute(), csvDecimals) << "\n";
        };
        for (int scene : options.scenes)
            row(sceneCells[scene].name, result.cells[size_t(scene)]);
        // The pooled line follows the scene lines under the name "all": two configurations over
        // three scenes give eight lines below the header. Anyone adding up the scene lines has to
        // leave it out.
        row("all", result.all);
    }
    return csv.str();
}
