/*
 * Turns the costs and edge errors of a run into a gnuplot script with inline data, then has
 * gnuplot draw it as a PNG. sceneChartFigures lists the panels and gives each configuration one
 * point per panel in the same order. chartScript writes these as a table, one row per
 * configuration and three columns per panel, and the plot commands find a point purely by row and
 * column number, so the two orders must stay in step. writeChart saves the script, runs gnuplot in
 * a child process, waits for it and accepts the result only if the image decodes. checkChartTool
 * looks for gnuplot without drawing anything, so a caller can fail early.
 */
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
#include "TextStamps.h"
#include "gl/RGBAImage.h"

namespace fs = std::filesystem;

namespace {

const int chartWidth = 1200;
// Strips stacked from the top, in pixels: title, key, pooled panels, then as many cell rows as the
// run needs.
const int titleHeight = 40, keyHeight = 120, pooledHeight = 430, cellHeight = 290;
// Counts cells that have a pair of panels; chartScript doubles it when a cell has only one.
const int cellsPerRow = 2;

// Colour by post-process mode, point type by how the frame is sampled, so
// that configurations with the same settings share one symbol.
const char* const modeColours[] = {"#555555", "#ff7f0e", "#d62728", "#1f77b4", "#9467bd"};

struct PointStyle {
    const char* colour;
    int pointType;
    bool operator==(const PointStyle& other) const
    {
        // Compares the colour pointers, not the text. That is enough because pointStyle takes them
        // all from modeColours; a colour from elsewhere could read the same and still count as
        // different.
        return colour == other.colour && pointType == other.pointType;
    }
};

// gnuplot point types: 7 circle, 5 square, 13 diamond, 9 triangle, 11 inverted triangle.
int samplingPointType(const ChartEntry& result)
{
    // Supersampling is decided first, so sample shading only matters at scale 1: scale 2 with 4
    // samples gives 11 whatever the shading, while scale 1 with 4 samples gives 13 with shading
    // and 5 without.
    const bool supersampled = result.scale > 1.0f, multisampled = result.sampleCount > 1;
    if (supersampled)
        return multisampled ? 11 : 9;
    if (multisampled)
        return result.sampleShading > 0.0f ? 13 : 5;
    return 7;
}

PointStyle pointStyle(const ChartEntry& result)
{
    // The mode is used directly as an index, so a new mode needs its own entry in modeColours, in
    // the order of the enumeration.
    return {modeColours[result.mode], samplingPointType(result)};
}

// Written by hand: nothing ties these words to modeColours or samplingPointType, so change them
// together.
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
    // gnuplot places panels by fractions from the bottom left corner, so the panel's lower edge is
    // measured from the top and subtracted from 1. In a chart 880 high, a panel at top 160 with
    // height 430 gets the origin 1 - 590 / 880 = 0.32955.
    script << formatString("set origin %.5f, %.5f\nset size %.5f, %.5f\n", double(left) / chartWidth,
                           1.0 - double(top + height) / chartHeight, double(width) / chartWidth,
                           double(height) / chartHeight);
}

// The panel's figure (data column `valueColumn`) against cost (column
// `costColumn`) for every configuration.
void plotPanel(std::ostream& script, const ChartFigures& figures, const std::string& title, bool frame,
               int costColumn, int valueColumn, const std::string& figure)
{
    script << "set title " << quoted(title) << "\n"
           << "set xlabel " << quoted(frame ? "frame ms" : "post-process ms") << "\n"
           << "set ylabel " << quoted(figure + " (levels)") << "\n"
           << "plot ";
    for (size_t i = 0; i < figures.entries.size(); ++i) {
        const PointStyle style = pointStyle(figures.entries[i]);
        // "every ::i::i" picks the single data row i, counted from zero, which gives each
        // configuration its own symbol. The rows of $figures must therefore follow the order of
        // the entries. No titles here, since writeKey draws one key for all panels.
        script << (i ? ", \\\n     " : "")
               << formatString("$figures every ::%zu::%zu using %d:%d with points pt %d ps 1.6 lc rgb '%s' notitle",
                               i, i, costColumn, valueColumn, style.pointType, style.colour);
    }
    script << "\n";
}

// The key over the whole width: one entry per symbol, naming the
// configurations that share it, and what colours and symbols stand for.
void writeKey(std::ostream& script, const std::vector<ChartEntry>& entries, int chartHeight)
{
    std::vector<PointStyle> styles;
    std::vector<std::string> names;
    for (const ChartEntry& entry : entries) {
        const PointStyle style = pointStyle(entry);
        // styles and names run in parallel. An index equal to the size means the style is new;
        // otherwise the name joins those already sharing the symbol.
        const size_t index = size_t(std::find(styles.begin(), styles.end(), style) - styles.begin());
        if (index == styles.size()) {
            styles.push_back(style);
            names.push_back(entry.name);
        } else {
            names[index] += ", " + entry.name;
        }
    }
    script << "# The key\n";
    placePanel(script, 0, titleHeight, chartWidth, keyHeight, chartHeight);
    script << "unset border\nunset tics\nunset xlabel\nunset ylabel\nunset grid\nset xrange [0:1]\nset yrange [0:1]\n"
           << "set key center top horizontal maxrows 3 width 2 samplen 1 font 'DejaVu Sans,11'\n";
    // The two notes sit 126 and 142 pixels below the top of the chart, inside the key's strip,
    // which ends at 160.
    for (int line = 0; line < 2; ++line)
        script << "set label " << line + 1 << " " << quoted(styleNotes[line]) << " at screen 0.5, screen "
               << formatString("%.5f", 1.0 - double(titleHeight + keyHeight - 34 + 16 * line) / chartHeight)
               << " center\n";
    // Plotting NaN draws no point but still makes a key entry with its symbol.
    script << "plot ";
    for (size_t i = 0; i < styles.size(); ++i)
        script << (i ? ", \\\n     " : "")
               << formatString("NaN with points pt %d ps 1.6 lc rgb '%s' title %s", styles[i].pointType,
                               styles[i].colour, quoted(names[i]).c_str());
    // Settings last from one plot to the next within a multiplot, so everything changed for the
    // key is put back here; otherwise the panels would lose their axes and repeat the labels.
    script << "\nunset key\nunset label\nset border\nset tics\nset grid\nset xrange [0:*]\nset yrange [0:*]\n\n";
}

// Data columns of a panel's point: post ms, frame ms, figure.
int postColumn(size_t panel) { return 2 + 3 * int(panel); }

std::string chartScript(const std::string& chartFile, const ChartFigures& figures, const RunInfo& run)
{
    // With frame cost every cell has a pair of panels, post-process and frame;
    // without, a single one, twice as many to a row.
    const int costs = figures.frameCost ? 2 : 1;
    // Gives 2 cells to a row with frame cost and 4 without, so a row holds four panels either way.
    const int cellsInRow = cellsPerRow * (3 - costs);
    // The first panel is the pooled one, the rest are cells.
    const int cells = int(figures.panels.size()) - 1;
    // Rounds up, so a part-filled last row gets its full height: 5 cells at 2 to a row make 3
    // rows, and a chart 40 + 120 + 430 + 3 * 290 = 1460 high.
    const int cellRows = (cells + cellsInRow - 1) / cellsInRow;
    const int chartHeight = titleHeight + keyHeight + pooledHeight + cellRows * cellHeight;
    std::ostringstream script;
    // The terminal's "noenhanced" keeps gnuplot from reading characters such as underscores in
    // names as markup.
    script << "# " << figures.title << ", from the figures of one jaglens-measure run.\n"
              "# Redraw with: gnuplot chart.gp (in this directory).\n"
           << formatString("set terminal pngcairo size %d,%d font 'DejaVu Sans,10' noenhanced\n", chartWidth,
                           chartHeight)
           << "set output " << quoted(chartFile) << "\n\n"
           << "# configuration, then post ms, frame ms and the figure of each panel:";
    for (const ChartPanel& panel : figures.panels)
        script << " " << quoted(panel.subject) << " (" << panel.figure << ")";
    script << "\n$figures << EOD\n";
    for (const ChartEntry& entry : figures.entries) {
        // The name stands unquoted as column 1, so it must be a single word: a space in it would
        // shift the columns after it.
        script << entry.name;
        // Panel 0 fills columns 2 to 4, panel 1 columns 5 to 7 and so on, as postColumn counts
        // them.
        for (const ChartPoint& point : entry.points)
            script << formatString(" %.4f %.4f %.4f", point.postMilliseconds, point.frameMilliseconds, point.value);
        script << "\n";
    }
    script << "EOD\n\n"
           << "set multiplot title "
           << quoted(figures.title + ": lower left is better and cheaper (jaglens-measure " + run.version + ", " +
                     run.renderer + ", " + run.date + ")")
           << "\nset grid\nset xrange [0:*]\nset yrange [0:*]\n"
              "set lmargin 10\nset rmargin 3\n"
              // Room above and right of the largest values, so that no point sits on the border.
              "set offsets 0, graph 0.06, graph 0.06, 0\n\n";

    // Comes before the panels because it leaves the key off and the axes, grid and ranges set up
    // for them.
    writeKey(script, figures.entries, chartHeight);

    const ChartPanel& pooled = figures.panels.front();
    script << "# " << pooled.subject << "\n";
    for (int cost = 0; cost < costs; ++cost) {
        // The pooled panels share the full width: two of 600 pixels, or one of 1200.
        placePanel(script, cost * chartWidth / costs, titleHeight + keyHeight, chartWidth / costs, pooledHeight,
                   chartHeight);
        plotPanel(script, figures,
                  pooled.subject + ": " + pooled.figure +
                      (cost == 0 ? " against post-process cost" : " against whole-frame cost"),
                  cost == 1, postColumn(0) + cost, postColumn(0) + 2, pooled.figure);
    }
    script << "\n# Each cell\n";
    const int panelWidth = chartWidth / (2 * cellsPerRow);
    for (int cell = 0; cell < cells; ++cell) {
        const ChartPanel& panel = figures.panels[size_t(cell) + 1];
        // The integer division comes first and gives the row: cell 5 at two to a row is in row 2,
        // so its top is 590 + 2 * 290 = 1170.
        const int top = titleHeight + keyHeight + pooledHeight + cell / cellsInRow * cellHeight;
        for (int cost = 0; cost < costs; ++cost) {
            // The column within the row, times the panels per cell: cell 5 with both costs starts
            // at (1 * 2 + 0) * 300 = 600, and its frame panel at 900.
            const int left = (cell % cellsInRow * costs + cost) * panelWidth;
            placePanel(script, left, top, panelWidth, cellHeight, chartHeight);
            plotPanel(script, figures, shortenedText(panel.subject) + (cost == 0 ? ": post-process" : ": frame"),
                      cost == 1, postColumn(size_t(cell) + 1) + cost, postColumn(size_t(cell) + 1) + 2,
                      panel.figure);
        }
    }
    script << "unset multiplot\n";
    return script.str();
}

}  // namespace

void checkChartTool()
{
    // PATH may be unset, which counts as an empty list and ends in the failure below.
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && access((fs::path(directory) / "gnuplot").c_str(), X_OK) == 0)
            return;
    RUNTIME_ASSERT(false, "gnuplot, which draws the chart, is not on PATH: install it (Debian: gnuplot-nox)");
}

ChartFigures sceneChartFigures(const std::vector<ConfigurationResult>& results, const Options& options)
{
    ChartFigures figures;
    figures.title = "Edge error against cost";
    figures.panels.push_back({"All cells", "edge MAE"});
    // The same scene order as in the loop that adds the points; the two must match.
    for (int scene : options.scenes)
        figures.panels.push_back({sceneCells[scene].name, "edge MAE"});
    for (const ConfigurationResult& result : results) {
        ChartEntry entry{result.name, result.mode, result.scale, result.sampleCount, result.sampleShading, {}};
        // Cost is measured per configuration, not per cell, so a configuration sits at the same
        // cost in every panel and only its error moves.
        auto point = [&](const CellFigures& cell) {
            return ChartPoint{result.cost.postMilliseconds, result.cost.frameMilliseconds,
                              cell.edgeError.meanAbsolute()};
        };
        entry.points.push_back(point(result.all));
        // Cells are looked up by scene number, not by position in the selection.
        for (int scene : options.scenes)
            entry.points.push_back(point(result.cells[size_t(scene)]));
        figures.entries.push_back(std::move(entry));
    }
    return figures;
}

void writeChart(const std::string& chartPath, const std::string& scriptPath, const ChartFigures& figures,
                const RunInfo& run)
{
    const fs::path directory = fs::path(scriptPath).parent_path();
    // The script names the chart by its bare file name and gnuplot runs in the script's directory,
    // so a chart elsewhere would not be found afterwards.
    RUNTIME_ASSERT(fs::path(chartPath).parent_path() == directory, "The chart and its script belong together");
    std::string reason;
    const std::string script = chartScript(fs::path(chartPath).filename().string(), figures, run);
    RUNTIME_ASSERT(writeOutputFile(scriptPath, script, reason), "Could not write " << scriptPath << ": " << reason);

    // Sends out progress text still in the buffer before gnuplot can print messages of its own.
    std::fflush(stdout);
    const pid_t child = fork();
    RUNTIME_ASSERT(child >= 0, "Could not start gnuplot: " << std::strerror(errno));
    if (child == 0) {
        // gnuplot's messages go where the tool's progress goes.
        if (chdir(directory.c_str()) != 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            _exit(126);
        // Returns only if gnuplot could not be started. The child then leaves by _exit, so it runs
        // none of the parent's exit handlers and flushes no copied buffers; the parent reports
        // status 127, or 126 if the setup above failed.
        execlp("gnuplot", "gnuplot", fs::path(scriptPath).filename().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends, so only that error leads to another
    // try.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The exit status means something only after a normal exit, hence WIFEXITED is asked first,
    // here and in the message.
    RUNTIME_ASSERT(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                   "gnuplot failed on " << scriptPath << " ("
                                        << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                              : std::string("killed by a signal"))
                                        << ")");
    // A zero exit status alone is not taken as proof of a chart: the file has to decode.
    RGBAImage chart;
    if (!chart.load(chartPath, reason)) {
        std::error_code ignored;
        // Removes the unreadable output so that it isn't mistaken for a chart, but only if it is a
        // regular file. Errors on the way are dropped so that the message below still gives the
        // decoding failure.
        if (fs::is_regular_file(chartPath, ignored))
            fs::remove(chartPath, ignored);
        RUNTIME_ASSERT(false, "gnuplot wrote no readable chart " << chartPath << ": " << reason);
    }
}
