#include "Report.h"

#include <cmath>
#include <sstream>

#include "FrameCapture.h"
#include "app/stuff.h"

// Figures print with this many decimals in the tables, two more in the CSV.
static const int tableDecimals = 2;
static const int csvDecimals = tableDecimals + 2;

static std::string number(double value, int decimals)
{
    if (std::isinf(value))
        return "inf";
    return formatString("%.*f", decimals, value);
}

static std::vector<std::string> errorColumns(const CellFigures& figures, int decimals)
{
    return {number(figures.error.meanAbsolute(), decimals), number(figures.error.psnr(), decimals),
            number(figures.edgeError.meanAbsolute(), decimals), number(figures.edgeError.psnr(), decimals),
            number(figures.flicker.meanAbsolute(), decimals)};
}

static std::vector<std::string> costColumns(const FrameCost& cost, int decimals)
{
    return {number(cost.drawMilliseconds, decimals), number(cost.postMilliseconds, decimals),
            number(cost.frameMilliseconds, decimals)};
}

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
    const std::vector<std::string> errorHeader = {"MAE", "PSNR dB", "edge MAE", "edge PSNR dB", "flicker"};

    ReportTable pooled;
    pooled.caption = "All measured cells pooled";
    pooled.header = joined({"configuration", "settings", "draw ms", "post ms", "frame ms"}, errorHeader);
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
        const CellFigures& figures = results.front().cells[size_t(scene)];
        cells.rows.push_back({sceneCells[scene].name, std::to_string(figures.pixels),
                              number(100.0 * double(figures.edgePixels) / double(figures.pixels), 1) + " %",
                              number(figures.referenceChange.meanAbsolute(), tableDecimals)});
    }
    return {pooled, perCell, cells};
}

std::vector<ReportTable> sceneMatrices(const std::vector<ConfigurationResult>& results, const Options& options)
{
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
        table.lowestIsBest = true;
        for (const ConfigurationResult& result : results) {
            std::vector<std::string> row = {result.name};
            for (int scene : options.scenes)
                row.push_back(number(value(result.cells[size_t(scene)]), tableDecimals));
            row.push_back(number(value(result.all), tableDecimals));
            table.rows.push_back(row);
        }
        return table;
    };
    return {matrix("Edge MAE per scene cell (lowest in bold)",
                   [](const CellFigures& figures) { return figures.edgeError.meanAbsolute(); }),
            matrix("Flicker per scene cell (lowest in bold)",
                   [](const CellFigures& figures) { return figures.flicker.meanAbsolute(); })};
}

static void printMarkdownTable(std::ostream& out, const ReportTable& table)
{
    out << "|";
    for (const std::string& heading : table.header)
        out << " " << heading << " |";
    out << "\n|";
    for (bool numeric : table.numeric)
        out << (numeric ? "---:|" : "---|");
    out << "\n";
    for (const std::vector<std::string>& row : table.rows) {
        out << "|";
        for (const std::string& cell : row)
            out << " " << cell << " |";
        out << "\n";
    }
}

std::string markdownReport(const std::vector<ConfigurationResult>& results, const Options& options,
                           const RunInfo& run)
{
    std::ostringstream out;
    out << "jaglens-measure " << run.version << " on " << run.renderer << ", OpenGL " << run.glVersion << ", "
        << run.date << ".\n"
        << measuringConditions(options) << "\n";
    for (const ReportTable& table : reportTables(results, options)) {
        out << "\n";
        printMarkdownTable(out, table);
    }
    return out.str();
}

std::string csvReport(const std::vector<ConfigurationResult>& results, const Options& options)
{
    std::ostringstream csv;
    csv << "configuration,scene,settings,draw_ms,post_ms,frame_ms,mae,psnr_db,edge_mae,edge_psnr_db,flicker,"
           "pixels,edge_pixels,reference_change\n";
    for (const ConfigurationResult& result : results) {
        auto row = [&](const char* scene, const CellFigures& figures) {
            csv << result.name << "," << scene << ",\"" << result.settings << "\"";
            for (const std::string& value :
                 joined(costColumns(result.cost, csvDecimals), errorColumns(figures, csvDecimals)))
                csv << "," << value;
            csv << "," << figures.pixels << "," << figures.edgePixels << ","
                << number(figures.referenceChange.meanAbsolute(), csvDecimals) << "\n";
        };
        for (int scene : options.scenes)
            row(sceneCells[scene].name, result.cells[size_t(scene)]);
        row("all", result.all);
    }
    return csv.str();
}
