#include "measure/report/Baseline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

#include "measure/report/Csv.h"
#include "measure/run/RunManifest.h"
#include "app/stuff.h"

namespace {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string joinedNames(const std::vector<std::string>& names, const char* separator)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : separator) + name;
    return text;
}

// A figure of the CSV: empty is "none" (NaN), anything else must be a number.
bool csvNumber(const std::string& text, double& value)
{
    if (text.empty()) {
        value = NAN;
        return true;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

std::string pooledText(const RunManifest& manifest)
{
    return "jaglens-measure " + manifest.value("version") + ", " + manifest.value("date") + ", load average " +
           manifest.value("load");
}

// The change of a figure, signed: "-0.12", "+1.30".
std::string changeText(double now, double before, int decimals)
{
    if (std::isnan(now) || std::isnan(before))
        return "-";
    const double change = now - before;
    return formatString("%+.*f", decimals, std::fabs(change) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : change);
}

int costChange(const Spread& now, const Spread& before)
{
    if (!significantlyApart(now, before))
        return 0;
    return now.median < before.median ? -1 : 1;
}

int errorChange(double now, double before)
{
    return std::isnan(now) || std::isnan(before) ? 0 : compareErrors(now, before);
}

std::vector<int> costChanges(const CellResult& now, const CellResult& before)
{
    std::vector<int> changes;
    for (size_t i = 0; i < now.costs.size() && i < before.costs.size(); ++i)
        changes.push_back(costChange(now.costs[i], before.costs[i]));
    return changes;
}

// The baseline's figures of the configuration, by the first of its names the baseline has.
const std::map<std::string, CellResult>* baselineOf(const Baseline& baseline,
                                                    const ComparedConfiguration& configuration)
{
    for (const std::string& name : configuration.names) {
        const auto found = baseline.figures.find(name);
        if (found != baseline.figures.end())
            return &found->second;
    }
    return nullptr;
}

}  // namespace

std::vector<CostKind> costKinds(bool pictureRun)
{
    if (pictureRun)
        return {{"post ms", csvColumn::postMs}};
    return {{"frame ms", csvColumn::frameMs}, {"post ms", csvColumn::postMs}};
}

bool readBaseline(const std::string& directory, bool pictureRun, float time, Baseline& baseline, std::string& error)
{
    const std::string intro = "--baseline " + directory + ": ";
    struct stat status;
    const bool exists = stat(directory.c_str(), &status) == 0;
    if (!exists || !S_ISDIR(status.st_mode)) {
        error = intro + (exists ? "not a directory" : "no such directory");
        return false;
    }
    std::string text, reason;
    RunManifest manifest;
    const std::string manifestPath = directory + "/" + manifestName;
    if (!readReportFile(manifestPath, text, reason)) {
        error = intro + "not a report directory of jaglens-measure: its " + manifestName + " can't be read (" +
                reason + ")";
        return false;
    }
    if (!parseManifest(text, manifest, reason) || manifest.kind != "report") {
        error = intro + "not a report directory of jaglens-measure: " + manifestPath + " does not describe a report" +
                (reason.empty() ? "" : " (" + reason + ")");
        return false;
    }
    const std::string kind = pictureRun ? "pictures" : "scenes";
    if (manifest.value("run") != kind) {
        error = intro + "a report of a " + (pictureRun ? "scene run" : "picture run (--image)") + ", but this run " +
                "measures " + (pictureRun ? "pictures" : "the scenes");
        return false;
    }
    if (!pictureRun && std::strtof(manifest.value("time").c_str(), nullptr) != time) {
        error = intro + "measured at animation time " + manifest.value("time") + ", this run at " +
                formatString("%g", double(time)) + ": its edge errors do not compare; give --time " +
                manifest.value("time") + " or another baseline";
        return false;
    }
    const std::vector<std::string>& files = manifest.files;
    if (std::find(files.begin(), files.end(), "measure.csv") == files.end()) {
        error = intro + "the run that wrote it put its CSV elsewhere (--csv); the comparison needs measure.csv in the "
                        "report directory";
        return false;
    }
    const std::string csvPath = directory + "/measure.csv";
    if (!readReportFile(csvPath, text, reason)) {
        error = intro + "its measure.csv can't be read: " + reason;
        return false;
    }

    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> header, fields;
    std::getline(lines, line);
    csvFields(line, header);
    baseline = Baseline();
    baseline.directory = directory;
    baseline.description = pooledText(manifest);
    char* end = nullptr;
    const std::string load = manifest.value("load");
    baseline.lowestLoad = std::strtod(load.c_str(), &end);
    if (end == load.c_str() || std::sscanf(end, " to %lf", &baseline.highestLoad) != 1)
        baseline.lowestLoad = baseline.highestLoad = NAN;
    baseline.costs = costKinds(pictureRun);
    // Columns: configuration, scene, edge MAE, then each cost's median and quartiles.
    std::vector<std::string> needed = {csvColumn::configuration, csvColumn::scene, csvColumn::edgeMae};
    for (const CostKind& cost : baseline.costs)
        needed.insert(needed.end(), {cost.column, lowQuartileColumn(cost.column), highQuartileColumn(cost.column)});
    std::vector<size_t> column;
    for (const std::string& name : needed) {
        const auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end()) {
            error = intro + "its measure.csv has no column " + name +
                    (name.find("_q") != std::string::npos
                         ? ": it comes from a jaglens-measure that did not keep the spread of its costs; measure the "
                           "baseline again"
                         : "");
            return false;
        }
        column.push_back(size_t(found - header.begin()));
    }
    for (int number = 2; std::getline(lines, line); ++number) {
        if (!csvFields(line, fields) || fields.size() != header.size()) {
            error = intro + formatString("line %d of its measure.csv has %zu fields, its header %zu", number,
                                         fields.size(), header.size());
            return false;
        }
        CellResult cell;
        std::vector<double> numbers(needed.size() - 2);
        for (size_t i = 2; i < needed.size(); ++i)
            if (!csvNumber(fields[column[i]], numbers[i - 2])) {
                error = intro + formatString("line %d of its measure.csv holds ", number) +
                        inQuotes(fields[column[i]]) + " as " + needed[i] + ", which is no number";
                return false;
            }
        cell.edgeError = numbers[0];
        for (size_t cost = 0; cost < baseline.costs.size(); ++cost)
            cell.costs.push_back({numbers[1 + 3 * cost], numbers[2 + 3 * cost], numbers[3 + 3 * cost]});
        const std::string& scene = fields[column[1]];
        if (std::find(baseline.cells.begin(), baseline.cells.end(), scene) == baseline.cells.end())
            baseline.cells.push_back(scene);
        baseline.figures[fields[column[0]]][scene] = cell;
    }
    return true;
}

std::string changeVerdict(int error, const std::vector<int>& costs, const std::vector<CostKind>& kinds)
{
    std::vector<std::string> better, worse;
    if (error != 0)
        (error < 0 ? better : worse).push_back("edge error");
    for (size_t i = 0; i < costs.size(); ++i)
        if (costs[i] != 0)
            (costs[i] < 0 ? better : worse).push_back(kinds[i].name);
    if (better.empty() && worse.empty())
        return "no change beyond the noise";
    if (worse.empty())
        return "better (" + joinedNames(better, ", ") + ")";
    if (better.empty())
        return "worse (" + joinedNames(worse, ", ") + ")";
    return "mixed: better " + joinedNames(better, ", ") + ", worse " + joinedNames(worse, ", ");
}

void compareWithBaseline(const Baseline& baseline, const std::vector<ComparedConfiguration>& configurations,
                         const std::vector<std::string>& cells, ReportContent& content)
{
    ReportTable pooled;
    pooled.caption = "Change since the baseline, all cells pooled";
    pooled.header = {"configuration", "edge MAE", "change"};
    pooled.numeric = {false, true, true};
    for (const CostKind& cost : baseline.costs) {
        pooled.header.insert(pooled.header.end(), {cost.name, "change"});
        pooled.numeric.insert(pooled.numeric.end(), {true, true});
    }
    pooled.header.push_back("verdict");
    pooled.numeric.push_back(false);

    ReportTable matrix;
    matrix.caption = "Change of edge MAE per cell since the baseline";
    matrix.header = {"configuration"};
    matrix.numeric = {false};
    for (const std::string& cell : cells) {
        matrix.header.push_back(cell);
        matrix.numeric.push_back(true);
    }

    ReportTable perCell;
    perCell.caption = "Change since the baseline per configuration and cell";
    perCell.header = pooled.header;
    perCell.header.insert(perCell.header.begin() + 1, "cell");
    perCell.numeric = pooled.numeric;
    perCell.numeric.insert(perCell.numeric.begin() + 1, false);

    std::map<std::string, std::vector<std::string>> byVerdict;
    std::vector<std::string> missing, cheaper, dearer, steady;
    for (const ComparedConfiguration& configuration : configurations) {
        const std::map<std::string, CellResult>* before = baselineOf(baseline, configuration);
        if (!before) {
            missing.push_back(configuration.label);
            continue;
        }
        std::vector<std::string> matrixRow = {configuration.label};
        for (const std::string& cell : cells) {
            const auto now = configuration.cells.find(cell);
            const auto then = before->find(cell);
            if (now == configuration.cells.end() || then == before->end()) {
                matrixRow.push_back("-");
                continue;
            }
            const int error = errorChange(now->second.edgeError, then->second.edgeError);
            const std::vector<int> costs = costChanges(now->second, then->second);
            std::vector<std::string> row = {figureText(now->second.edgeError, tableDecimals),
                                             changeText(now->second.edgeError, then->second.edgeError, tableDecimals)};
            for (size_t i = 0; i < now->second.costs.size(); ++i)
                row.insert(row.end(), {figureText(now->second.costs[i].median, tableDecimals),
                                       changeText(now->second.costs[i].median, then->second.costs[i].median,
                                                  tableDecimals) +
                                           " (" + rangeText(then->second.costs[i], tableDecimals) + " \u2192 " +
                                           rangeText(now->second.costs[i], tableDecimals) + ")"});
            const std::string verdict = changeVerdict(error, costs, baseline.costs);
            row.push_back(verdict);
            matrixRow.push_back(row[1] + (error < 0 ? " better" : error > 0 ? " worse" : ""));
            std::vector<std::string> perCellRow = row;
            perCellRow.insert(perCellRow.begin(), {configuration.label, cell});
            perCell.rows.push_back(perCellRow);
            if (cell == "all") {
                row.insert(row.begin(), configuration.label);
                pooled.rows.push_back(row);
                byVerdict[verdict.substr(0, verdict.find_first_of(" :"))].push_back(configuration.label);
                // The first cost (the whole frame's, or the post-process cost of a picture run) alone.
                if (!costs.empty())
                    (costs[0] < 0 ? cheaper : costs[0] > 0 ? dearer : steady).push_back(configuration.label);
            }
        }
        matrix.rows.push_back(matrixRow);
    }

    std::string summary = "Since the baseline " + baseline.directory + " (" + baseline.description + "):";
    bool first = true;
    for (const char* word : {"better", "worse", "mixed", "no"}) {
        const auto found = byVerdict.find(word);
        if (found == byVerdict.end())
            continue;
        // "; " between configurations: a configuration's names are joined by ", ".
        summary += std::string(first ? " " : "; ") +
                   (std::string(word) == "no" ? "no change beyond the noise" : std::string(word)) + ": " +
                   joinedNames(found->second, "; ");
        first = false;
    }
    if (first)
        summary += " no configuration of this run is in it";
    content.baselineVerdict = {summary + "."};
    // Most configurations faster or slower together: the machine changed more likely than they did.
    const size_t compared = cheaper.size() + dearer.size() + steady.size();
    const size_t together = std::max(cheaper.size(), dearer.size());
    if (together >= 3 && 4 * together >= 3 * compared)
        content.baselineVerdict.push_back(
            formatString("%zu of the %zu configurations got %s together: more likely the machine's speed changed "
                         "between the runs than theirs; their edge errors are exact either way.",
                         together, compared, cheaper.size() > dearer.size() ? "cheaper" : "dearer"));
    // "Busier" only when the load rose; a load that fell made the machine quieter.
    const RunInfo& run = content.run;
    if (baseline.highestLoad < run.lowestLoad)
        content.baselineVerdict.push_back(formatString("The machine was busier in one run than in the other (load "
                                                       "average %.1f to %.1f then, %.1f to %.1f now): a cost change "
                                                       "beyond the spreads may be the machine's.",
                                                       baseline.lowestLoad, baseline.highestLoad, run.lowestLoad,
                                                       run.highestLoad));
    else if (run.highestLoad < baseline.lowestLoad)
        content.baselineVerdict.push_back(formatString("The machine was quieter in this run than in the baseline's "
                                                       "(load average %.1f to %.1f then, %.1f to %.1f now): a cost "
                                                       "change beyond the spreads may be the machine's.",
                                                       baseline.lowestLoad, baseline.highestLoad, run.lowestLoad,
                                                       run.highestLoad));
    if (!missing.empty())
        content.baselineVerdict.push_back("Not in the baseline: " + joinedNames(missing, "; ") + ".");
    content.baseline = {pooled, matrix};
    content.details.push_back(perCell);
}
