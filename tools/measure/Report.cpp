#include "Report.h"

#include <cmath>
#include <fstream>

#include "FrameCapture.h"
#include "app/Timer.h"
#include "app/stuff.h"

// Figures print with this many decimals in the table, two more in the CSV.
static const int tableDecimals = 2;
static const int csvDecimals = tableDecimals + 2;

static std::string number(double value, int decimals)
{
    if (std::isinf(value))
        return "inf";
    return formatString("%.*f", decimals, value);
}

static std::string errorColumns(const CellFigures& figures, const char* separator, int decimals)
{
    return number(figures.error.meanAbsolute(), decimals) + separator + number(figures.error.psnr(), decimals) +
           separator + number(figures.edgeError.meanAbsolute(), decimals) + separator +
           number(figures.edgeError.psnr(), decimals) + separator + number(figures.flicker.meanAbsolute(), decimals);
}

static std::string costColumns(const FrameCost& cost, const char* separator, int decimals)
{
    return number(cost.drawMilliseconds, decimals) + separator + number(cost.postMilliseconds, decimals) +
           separator + number(cost.frameMilliseconds, decimals);
}

void printMarkdown(std::ostream& out, const std::vector<ConfigurationResult>& results, const Options& options)
{
    out << formatString("Animation time %g, flicker over %d frames %.4g apart, cost the median of %d frames.\n\n",
                        double(options.time), options.frames, double(frameStep), options.timingFrames);

    out << "| configuration | settings | draw ms | post ms | frame ms | MAE | PSNR dB | edge MAE | edge PSNR dB | "
           "flicker |\n"
           "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const ConfigurationResult& result : results)
        out << "| " << result.name << " | " << result.settings << " | "
            << costColumns(result.cost, " | ", tableDecimals) << " | "
            << errorColumns(result.all, " | ", tableDecimals) << " |\n";

    out << "\n| configuration | scene | MAE | PSNR dB | edge MAE | edge PSNR dB | flicker |\n"
           "|---|---|---:|---:|---:|---:|---:|\n";
    for (const ConfigurationResult& result : results)
        for (int scene : options.scenes)
            out << "| " << result.name << " | " << sceneCells[scene].name << " | "
                << errorColumns(result.cells[size_t(scene)], " | ", tableDecimals) << " |\n";

    // The cells and the reference are the same for every configuration.
    const ConfigurationResult& first = results.front();
    out << "\n| scene | pixels | edge pixels | reference change |\n|---|---:|---:|---:|\n";
    for (int scene : options.scenes) {
        const CellFigures& figures = first.cells[size_t(scene)];
        out << "| " << sceneCells[scene].name << " | " << figures.pixels << " | "
            << number(100.0 * double(figures.edgePixels) / double(figures.pixels), 1) << " % | "
            << number(figures.referenceChange.meanAbsolute(), tableDecimals) << " |\n";
    }
}

void writeCsv(const std::string& path, const std::vector<ConfigurationResult>& results, const Options& options)
{
    std::ofstream csv(path, std::ios::trunc);
    RUNTIME_ASSERT(csv.is_open(), "Could not write " << path);
    csv << "configuration,scene,settings,draw_ms,post_ms,frame_ms,mae,psnr_db,edge_mae,edge_psnr_db,flicker,"
           "pixels,edge_pixels,reference_change\n";
    for (const ConfigurationResult& result : results) {
        const std::string prefix = result.name + ",";
        const std::string settings = ",\"" + result.settings + "\"," + costColumns(result.cost, ",", csvDecimals) + ",";
        auto row = [&](const char* scene, const CellFigures& figures) {
            csv << prefix << scene << settings << errorColumns(figures, ",", csvDecimals) << "," << figures.pixels
                << "," << figures.edgePixels << "," << number(figures.referenceChange.meanAbsolute(), csvDecimals)
                << "\n";
        };
        for (int scene : options.scenes)
            row(sceneCells[scene].name, result.cells[size_t(scene)]);
        row("all", result.all);
    }
    csv.close();
    RUNTIME_ASSERT(!csv.fail(), "Could not write " << path);
}
