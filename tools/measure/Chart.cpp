#include "Chart.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/OutputFile.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "gl/RGBAImage.h"

namespace fs = std::filesystem;

namespace {

const int chartWidth = 1200;
const int titleHeight = 40, keyHeight = 120, pooledHeight = 430, cellHeight = 290;
const int cellsPerRow = 2;

// Colour by post-process mode, point type by how the frame is sampled, so
// that configurations with the same settings share one symbol.
const char* const modeColours[] = {"#555555", "#ff7f0e", "#d62728", "#1f77b4", "#9467bd"};

struct PointStyle {
    const char* colour;
    int pointType;
    bool operator==(const PointStyle& other) const
    {
        return colour == other.colour && pointType == other.pointType;
    }
};

// gnuplot point types: 7 circle, 5 square, 13 diamond, 9 triangle, 11 inverted triangle.
int samplingPointType(const ConfigurationResult& result)
{
    const bool supersampled = result.scale > 1.0f, multisampled = result.sampleCount > 1;
    if (supersampled)
        return multisampled ? 11 : 9;
    if (multisampled)
        return result.sampleShading > 0.0f ? 13 : 5;
    return 7;
}

PointStyle pointStyle(const ConfigurationResult& result)
{
    return {modeColours[result.mode], samplingPointType(result)};
}

const char* const styleNotes[2] = {
    "Colour: post-process mode (None grey, FXAA orange, SMAA red, PXAA blue, TPXAA purple)",
    "Symbol: sampling (circle one sample, square MSAA, diamond SGSSAA, triangle OGSSAA, inverted triangle OGSSAA "
    "with MSAA)"};

// gnuplot's single-quoted strings end at a quote, so none may be in the text
// (the driver's renderer string is not ours to trust).
std::string quoted(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    return "'" + text + "'";
}

// One panel at (left, top, width, height) in pixels of the chart.
void placePanel(std::ostream& script, int left, int top, int width, int height, int chartHeight)
{
    script << formatString("set origin %.5f, %.5f\nset size %.5f, %.5f\n", double(left) / chartWidth,
                           1.0 - double(top + height) / chartHeight, double(width) / chartWidth,
                           double(height) / chartHeight);
}

// Edge error (data column `errorColumn`) against cost (column 2: post, 3: frame) for every configuration.
void plotPanel(std::ostream& script, const std::vector<ConfigurationResult>& results, const std::string& title,
               int costColumn, int errorColumn)
{
    script << "set title " << quoted(title) << "\n"
           << "set xlabel " << quoted(costColumn == 2 ? "post-process ms" : "frame ms") << "\n"
           << "plot ";
    for (size_t i = 0; i < results.size(); ++i) {
        const PointStyle style = pointStyle(results[i]);
        script << (i ? ", \\\n     " : "")
               << formatString("$figures every ::%zu::%zu using %d:%d with points pt %d ps 1.6 lc rgb '%s' notitle",
                               i, i, costColumn, errorColumn, style.pointType, style.colour);
    }
    script << "\n";
}

// The key over the whole width: one entry per symbol, naming the
// configurations that share it, and what colours and symbols stand for.
void writeKey(std::ostream& script, const std::vector<ConfigurationResult>& results, int chartHeight)
{
    std::vector<PointStyle> styles;
    std::vector<std::string> names;
    for (const ConfigurationResult& result : results) {
        const PointStyle style = pointStyle(result);
        const size_t entry = size_t(std::find(styles.begin(), styles.end(), style) - styles.begin());
        if (entry == styles.size()) {
            styles.push_back(style);
            names.push_back(result.name);
        } else {
            names[entry] += ", " + result.name;
        }
    }
    script << "# The key\n";
    placePanel(script, 0, titleHeight, chartWidth, keyHeight, chartHeight);
    script << "unset border\nunset tics\nunset xlabel\nunset ylabel\nunset grid\nset xrange [0:1]\nset yrange [0:1]\n"
           << "set key center top horizontal maxrows 3 width 2 samplen 1 font 'DejaVu Sans,11'\n";
    for (int line = 0; line < 2; ++line)
        script << "set label " << line + 1 << " " << quoted(styleNotes[line]) << " at screen 0.5, screen "
               << formatString("%.5f", 1.0 - double(titleHeight + keyHeight - 34 + 16 * line) / chartHeight)
               << " center\n";
    script << "plot ";
    for (size_t i = 0; i < styles.size(); ++i)
        script << (i ? ", \\\n     " : "")
               << formatString("NaN with points pt %d ps 1.6 lc rgb '%s' title %s", styles[i].pointType,
                               styles[i].colour, quoted(names[i]).c_str());
    script << "\nunset key\nunset label\nset border\nset tics\nset grid\nset xrange [0:*]\nset yrange [0:*]\n"
              "set ylabel 'edge MAE (levels)'\n\n";
}

std::string chartScript(const std::string& chartFile, const std::vector<ConfigurationResult>& results,
                        const Options& options, const RunInfo& run)
{
    const int cellRows = (int(options.scenes.size()) + cellsPerRow - 1) / cellsPerRow;
    const int chartHeight = titleHeight + keyHeight + pooledHeight + cellRows * cellHeight;
    std::ostringstream script;
    script << "# Edge error against cost, from the figures of one jaglens-measure run.\n"
              "# Redraw with: gnuplot chart.gp (in this directory).\n"
           << formatString("set terminal pngcairo size %d,%d font 'DejaVu Sans,10' noenhanced\n", chartWidth,
                           chartHeight)
           << "set output " << quoted(chartFile) << "\n\n"
           << "# configuration, post ms, frame ms, edge MAE of all cells pooled, then of each cell:";
    for (int scene : options.scenes)
        script << " " << sceneCells[scene].name;
    script << "\n$figures << EOD\n";
    for (const ConfigurationResult& result : results) {
        script << result.name << formatString(" %.4f %.4f %.4f", result.cost.postMilliseconds,
                                              result.cost.frameMilliseconds, result.all.edgeError.meanAbsolute());
        for (int scene : options.scenes)
            script << formatString(" %.4f", result.cells[size_t(scene)].edgeError.meanAbsolute());
        script << "\n";
    }
    script << "EOD\n\n"
           << "set multiplot title "
           << quoted("Edge error against cost: lower left is better and cheaper (jaglens-measure " + run.version +
                     ", " + run.renderer + ", " + run.date + ")")
           << "\nset grid\nset xrange [0:*]\nset yrange [0:*]\nset ylabel 'edge MAE (levels)'\n"
              "set lmargin 10\nset rmargin 3\n"
              // Room above and right of the largest values, so that no point sits on the border.
              "set offsets 0, graph 0.06, graph 0.06, 0\n\n";

    writeKey(script, results, chartHeight);

    script << "# All measured cells pooled\n";
    for (int cost = 0; cost < 2; ++cost) {
        placePanel(script, cost * chartWidth / 2, titleHeight + keyHeight, chartWidth / 2, pooledHeight, chartHeight);
        plotPanel(script, results, cost == 0 ? "All cells: edge MAE against post-process cost"
                                                    : "All cells: edge MAE against whole-frame cost",
                  2 + cost, 4);
    }
    script << "\n# Each cell\n";
    const int panelWidth = chartWidth / (2 * cellsPerRow);
    for (size_t column = 0; column < options.scenes.size(); ++column) {
        const int top = titleHeight + keyHeight + pooledHeight + int(column) / cellsPerRow * cellHeight;
        for (int cost = 0; cost < 2; ++cost) {
            const int left = (int(column) % cellsPerRow * 2 + cost) * panelWidth;
            placePanel(script, left, top, panelWidth, cellHeight, chartHeight);
            plotPanel(script, results,
                      std::string(sceneCells[options.scenes[column]].name) + (cost == 0 ? ": post-process" : ": frame"),
                      2 + cost, 5 + int(column));
        }
    }
    script << "unset multiplot\n";
    return script.str();
}

}  // namespace

void checkChartTool()
{
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && access((fs::path(directory) / "gnuplot").c_str(), X_OK) == 0)
            return;
    RUNTIME_ASSERT(false, "gnuplot, which draws the chart, is not on PATH: install it (Debian: gnuplot-nox)");
}

void writeChart(const std::string& chartPath, const std::string& scriptPath,
                const std::vector<ConfigurationResult>& results, const Options& options, const RunInfo& run)
{
    const fs::path directory = fs::path(scriptPath).parent_path();
    RUNTIME_ASSERT(fs::path(chartPath).parent_path() == directory, "The chart and its script belong together");
    std::string reason;
    const std::string script = chartScript(fs::path(chartPath).filename().string(), results, options, run);
    RUNTIME_ASSERT(writeOutputFile(scriptPath, script, reason), "Could not write " << scriptPath << ": " << reason);

    std::fflush(stdout);
    const pid_t child = fork();
    RUNTIME_ASSERT(child >= 0, "Could not start gnuplot: " << std::strerror(errno));
    if (child == 0) {
        // gnuplot's messages go where the tool's progress goes.
        if (chdir(directory.c_str()) != 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            _exit(126);
        execlp("gnuplot", "gnuplot", fs::path(scriptPath).filename().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    RUNTIME_ASSERT(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                   "gnuplot failed on " << scriptPath << " ("
                                        << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                              : std::string("killed by a signal"))
                                        << ")");
    RGBAImage chart;
    if (!chart.load(chartPath, reason)) {
        std::error_code ignored;
        if (fs::is_regular_file(chartPath, ignored))
            fs::remove(chartPath, ignored);
        RUNTIME_ASSERT(false, "gnuplot wrote no readable chart " << chartPath << ": " << reason);
    }
}
