/*
 * Reads the report directory of an earlier run and tells what changed since. readBaseline checks
 * the manifest, then parses measure.csv strictly into one CellResult per configuration and cell,
 * stopping with a message at the first problem. compareWithBaseline finds each configuration
 * through baselineOf, reduces differences to signs (negative better, positive worse, 0 neither)
 * and turns those into verdicts and tables. The list from costKinds ties both halves together: its
 * order is that of the CSV columns looked for, of the costs in a cell and of the cost columns
 * shown.
 */
#include "measure/report/Baseline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

#include "measure/report/Csv.h"
#include "measure/run/RunManifest.h"
#include "app/stuff.h"

namespace {

// Used in messages around text taken from the files, so that an empty or odd value is still
// visible as such.
std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string joinedNames(const std::vector<std::string>& names, const char* separator)
{
    // The separator goes in front of every name but the first, so an empty list gives an empty
    // string.
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : separator) + name;
    return text;
}

// A figure as the tool writes them, digits with a point and digits after
// it, and a minus before a change: no exponent, no hex, no inf or nan.
bool plainDecimal(const std::string& text, double& value)
{
    // A minus counts as a sign only when something follows it; a lone "-" is left for the digit
    // loop, which finds no digit and refuses it.
    size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
    const size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    // At least one digit has to stand before the point, so ".5" is refused.
    if (at == digits)
        return false;
    // The fraction is optional, but a point must be followed by a digit: "5" and "5.0" pass, "5."
    // does not.
    if (at < text.size() && text[at] == '.') {
        const size_t fraction = ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        if (at == fraction)
            return false;
    }
    // Anything left over, such as a space, a unit or the exponent of "1e3", makes the whole text
    // invalid. strtod alone would accept or silently ignore such text.
    if (at != text.size())
        return false;
    value = std::strtod(text.c_str(), nullptr);
    // The form is already checked, but a very long row of digits can still overflow to infinity.
    return std::isfinite(value);
}

// The largest figures a run can have: 255 levels of error, costs of over a quarter of an hour a frame.
const double largestEdgeError = 255.0;
// In milliseconds: 1e6 ms are 1000 s, a little under 17 minutes.
const double largestCost = 1e6;

// A figure of the CSV in its column. Empty is "none" (NaN), which only an
// edge error or a FLIP mean may be (a picture without a reference); anything
// else must be a plain decimal from 0 to the column's largest. False with
// what is wrong.
bool csvFigure(const std::string& text, const std::string& column, double& value, std::string& problem)
{
    const bool edgeError = column == csvColumn::edgeMae;
    const bool flip = column == csvColumn::flipMean;
    // `problem` is filled in before it is known whether an empty field is allowed, so it means
    // something only when the result is false.
    if (text.empty()) {
        value = NAN;
        problem = "no figure as " + column + ", which every row has";
        return edgeError || flip;
    }
    if (!plainDecimal(text, value)) {
        problem = inQuotes(text) + " as " + column + ", which is no number as jaglens-measure writes them (digits, "
                  "a point and digits)";
        return false;
    }
    // The upper limit depends on the column: 255 levels for an edge error, 1 for FLIP, and
    // largestCost for every other figure, which is a cost in ms.
    const double largest = edgeError ? largestEdgeError : flip ? 1.0 : largestCost;
    if (value < 0.0 || value > largest) {
        problem = text + " as " + column + ", which lies outside 0 to " +
                  formatString("%g", largest) + (edgeError ? " levels" : flip ? "" : " ms");
        return false;
    }
    return true;
}

// The load averages "5.2 to 6.1" of a manifest, or "- to -" where the system gave none; false on anything else.
bool loadRange(const std::string& text, double& lowest, double& highest)
{
    // In "5.2 to 6.1" the separator is found at 3, so the lower text is characters 0 to 2 and the
    // upper one starts at 3 + 4 = 7.
    const size_t to = text.find(" to ");
    if (to == std::string::npos)
        return false;
    const std::string low = text.substr(0, to), high = text.substr(to + 4);
    // Both ends have to be missing together; "- to 6.1" goes on to plainDecimal and is refused
    // there. NaN makes every later comparison of loads false, so no remark about the machine
    // follows from it.
    if (low == "-" && high == "-") {
        lowest = highest = NAN;
        return true;
    }
    // A range in the wrong order is refused, but one of equal ends is fine. On failure the outputs
    // may already hold part of the text, so they count only when the result is true.
    return plainDecimal(low, lowest) && plainDecimal(high, highest) && lowest >= 0.0 && lowest <= highest;
}

// Describes the baseline's run for the summary sentence, with the manifest's texts as they stand.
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
    // Changes that would round to zero are printed as exactly 0, which avoids a "-0.00". With two
    // decimals the limit is 0.005: -0.004 becomes "+0.00", while -0.006 becomes "-0.01".
    return formatString("%+.*f", decimals, std::fabs(change) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : change);
}

int costChange(const Spread& now, const Spread& before)
{
    // The medians decide the direction only once the two spreads count as apart; a smaller
    // difference is taken as noise, however the medians lie.
    if (!significantlyApart(now, before))
        return 0;
    return now.median < before.median ? -1 : 1;
}

int errorChange(double now, double before)
{
    // A missing error on either side can't be judged, so it counts as no change; compareErrors
    // never gets to see a NaN.
    return std::isnan(now) || std::isnan(before) ? 0 : compareErrors(now, before);
}

std::vector<int> costChanges(const CellResult& now, const CellResult& before)
{
    std::vector<int> changes;
    // Costs are paired by position, so both cells must list them in the order of costKinds. The
    // result ends with the shorter list.
    for (size_t i = 0; i < now.costs.size() && i < before.costs.size(); ++i)
        changes.push_back(costChange(now.costs[i], before.costs[i]));
    return changes;
}

}  // namespace

const std::map<std::string, CellResult>* baselineOf(const Baseline& baseline,
                                                    const ComparedConfiguration& configuration)
{
    // A configuration can go by several names, and the first one the baseline knows wins, so their
    // order is their priority. The pointer leads into the baseline's own map and holds only while
    // that baseline exists and is not filled anew.
    for (const std::string& name : configuration.names) {
        const auto found = baseline.figures.find(name);
        if (found != baseline.figures.end())
            return &found->second;
    }
    return nullptr;
}

std::vector<CostKind> costKinds(bool pictureRun)
{
    // The order matters beyond the tables: compareWithBaseline takes the first kind as the one
    // that tells whether the whole machine got faster or slower. That is the frame for scenes and
    // the post-process for pictures, which have no frame cost.
    if (pictureRun)
        return {{"post ms", csvColumn::postMs}};
    return {{"frame ms", csvColumn::frameMs}, {"post ms", csvColumn::postMs}};
}

bool readBaseline(const std::string& directory, bool pictureRun, float time, Baseline& baseline, std::string& error)
{
    const std::string intro = "--baseline " + directory + ": ";
    struct stat status;
    // `status` is filled only when stat succeeds, so the directory test must not be reached
    // without `exists`.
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
    // A manifest can parse well and still describe something other than a report; then there may
    // be no reason to give, and the brackets are dropped.
    if (!parseManifest(text, manifest, reason) || manifest.kind != "report") {
        error = intro + "not a report directory of jaglens-measure: " + manifestPath + " does not describe a report" +
                (reason.empty() ? "" : " (" + reason + ")");
        return false;
    }
    const std::string kind = pictureRun ? "pictures" : "scenes";
    // Picture and scene figures share no cells and have different cost columns, so the kind is
    // settled before the CSV is opened. The message names the opposite kind of this run.
    if (manifest.value("run") != kind) {
        error = intro + "a report of a " + (pictureRun ? "scene run" : "picture run (--image)") + ", but this run " +
                "measures " + (pictureRun ? "pictures" : "the scenes");
        return false;
    }
    double measuredTime = 0.0;
    // Only a scene run depends on the animation time, so for pictures the manifest's value is not
    // even looked at.
    if (!pictureRun && !plainDecimal(manifest.value("time"), measuredTime)) {
        error = intro + "its " + manifestName + " gives the animation time as " + inQuotes(manifest.value("time")) +
                ", which is no number as jaglens-measure writes them";
        return false;
    }
    // The text is brought down to float before comparing because the option is a float: 0.1 read
    // as a double differs from 0.1f, but after the conversion both are the same value.
    if (!pictureRun && float(measuredTime) != time) {
        error = intro + "measured at animation time " + manifest.value("time") + ", this run at " +
                formatString("%g", double(time)) + ": its edge errors do not compare; give --time " +
                manifest.value("time") + " or another baseline";
        return false;
    }
    const std::vector<std::string>& files = manifest.files;
    // The manifest's list decides, not the directory: a measure.csv that the manifest does not
    // name is not taken for this report's.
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
    // Until here the caller's baseline is untouched. A failure from now on leaves it partly
    // filled, so it may be used only when the function returns true.
    baseline = Baseline();
    baseline.directory = directory;
    baseline.description = pooledText(manifest);
    const std::string load = manifest.value("load");
    // A manifest without a load is accepted and leaves the loads as a new Baseline has them; a
    // load that is there but malformed is an error.
    if (!load.empty() && !loadRange(load, baseline.lowestLoad, baseline.highestLoad)) {
        error = intro + "its " + manifestName + " gives the load average as " + inQuotes(load) +
                ", which is no range from a lower to a higher number";
        return false;
    }
    // Only compared with this run's, to tell whether FLIP's figures compare.
    const std::string ppd = manifest.value("ppd");
    // Unlike the load, a missing or unreadable value is no reason to refuse the baseline: NaN
    // equals nothing, so it can't pass for this run's setting.
    if (ppd.empty() || !plainDecimal(ppd, baseline.pixelsPerDegree))
        baseline.pixelsPerDegree = NAN;
    baseline.costs = costKinds(pictureRun);
    // Columns: configuration, scene, edge MAE, then each cost's median and quartiles.
    std::vector<std::string> needed = {csvColumn::configuration, csvColumn::scene, csvColumn::edgeMae};
    // Each cost adds three names, always median, low, high. A scene run thus needs 3 + 2 * 3 = 9
    // columns and a picture run 6; the index arithmetic further down relies on this layout.
    for (const CostKind& cost : baseline.costs)
        needed.insert(needed.end(), {cost.column, lowQuartileColumn(cost.column), highQuartileColumn(cost.column)});
    // column[i] is the place of needed[i] in the file, so the columns may come in any order and
    // the file may have others besides.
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
    // FLIP is optional: reports before it have none.
    const auto flipColumn = std::find(header.begin(), header.end(), csvColumn::flipMean);
    for (int number = 2; std::getline(lines, line); ++number) {
        // With as many fields as the header, every index in `column` is valid for this row; the
        // accesses below depend on it.
        if (!csvFields(line, fields) || fields.size() != header.size()) {
            error = intro + formatString("line %d of its measure.csv has %zu fields, its header %zu", number,
                                         fields.size(), header.size());
            return false;
        }
        const std::string row = formatString("line %d of its measure.csv holds ", number);
        // Added to the messages so that a row can be found by its configuration and scene as well
        // as by its line.
        const std::string which =
            " (the row of " + inQuotes(fields[column[0]]) + " in " + inQuotes(fields[column[1]]) + ")";
        CellResult cell;
        // The first two needed columns are text, so numbers[i - 2] belongs to needed[i]:
        // numbers[0] is the edge error and the costs follow in threes.
        std::vector<double> numbers(needed.size() - 2);
        std::string problem;
        for (size_t i = 2; i < needed.size(); ++i)
            if (!csvFigure(fields[column[i]], needed[i], numbers[i - 2], problem)) {
                error = intro + row + problem + which;
                return false;
            }
        cell.edgeError = numbers[0];
        // Without the column, cell.flipMean keeps the value a new CellResult has; with it, a field
        // may be empty but not malformed.
        if (flipColumn != header.end() &&
            !csvFigure(fields[size_t(flipColumn - header.begin())], csvColumn::flipMean, cell.flipMean, problem)) {
            error = intro + row + problem + which;
            return false;
        }
        for (size_t cost = 0; cost < baseline.costs.size(); ++cost) {
            // For cost 1 of a scene run, the post-process cost, these are numbers[4], [5] and [6]:
            // median, low and high quartile.
            const Spread spread = {numbers[1 + 3 * cost], numbers[2 + 3 * cost], numbers[3 + 3 * cost]};
            // The comparison judges noise by these spreads, so a median outside its quartiles
            // would make its verdicts meaningless. Equal values are allowed, as when all frames
            // took the same time.
            if (spread.low > spread.median || spread.median > spread.high) {
                // The message quotes the fields as they stand in the file. Their indices are two
                // higher than those in `numbers`, because `column` also counts the two text
                // columns.
                const std::string& name = baseline.costs[cost].column;
                error = intro + row +
                        formatString("%s %s between its quartiles %s %s and %s %s, which are not in order",
                                     name.c_str(), fields[column[3 + 3 * cost]].c_str(),
                                     lowQuartileColumn(name).c_str(), fields[column[4 + 3 * cost]].c_str(),
                                     highQuartileColumn(name).c_str(), fields[column[5 + 3 * cost]].c_str()) +
                        which;
                return false;
            }
            cell.costs.push_back(spread);
        }
        const std::string& scene = fields[column[1]];
        // Keeps every scene name once, in the order in which the file first mentions it.
        if (std::find(baseline.cells.begin(), baseline.cells.end(), scene) == baseline.cells.end())
            baseline.cells.push_back(scene);
        // If a configuration and scene come twice, the later row replaces the earlier one.
        baseline.figures[fields[column[0]]][scene] = cell;
    }
    return true;
}

// The first word of the result is also a key: compareWithBaseline cuts it off at the first space
// or colon and looks for "better", "worse", "mixed" and "no". A change to the wording has to keep
// these beginnings. `kinds` must have a name for each of the costs.
std::string changeVerdict(int error, const std::vector<int>& costs, const std::vector<CostKind>& kinds)
{
    std::vector<std::string> better, worse;
    // The conditional picks the list itself and not a copy, so push_back fills `better` or
    // `worse`.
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
    // Reached only when both lists hold something; no weighing of error against cost is attempted.
    return "mixed: better " + joinedNames(better, ", ") + ", worse " + joinedNames(worse, ", ");
}

// Expects content.run to hold this run's loads already, and the tables of the run to be in place:
// content.details is appended to here, while addPictureTables sets it anew. `cells` should contain
// "all", since the pooled table, the summary and the count of cheaper and dearer configurations
// come from that cell alone.
void compareWithBaseline(const Baseline& baseline, const std::vector<ComparedConfiguration>& configurations,
                         const std::vector<std::string>& cells, ReportContent& content)
{
    ReportTable pooled;
    pooled.caption = "Change since the baseline, all cells pooled";
    pooled.header = {"configuration", "edge MAE", "change"};
    pooled.numeric = {false, true, true};
    // Every cost brings a value and its change, so header and flags grow by two each time to stay
    // the same length.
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
    // The table per cell is the pooled one with the cell's name as second column; the flags get
    // the same insertion, or they would be off by one from there on.
    perCell.header.insert(perCell.header.begin() + 1, "cell");
    perCell.numeric = pooled.numeric;
    perCell.numeric.insert(perCell.numeric.begin() + 1, false);

    std::map<std::string, std::vector<std::string>> byVerdict;
    std::vector<std::string> missing, cheaper, dearer, steady;
    for (const ComparedConfiguration& configuration : configurations) {
        const std::map<std::string, CellResult>* before = baselineOf(baseline, configuration);
        // A configuration the baseline lacks gets no row in any table and is named in a sentence
        // at the end.
        if (!before) {
            missing.push_back(configuration.label);
            continue;
        }
        std::vector<std::string> matrixRow = {configuration.label};
        for (const std::string& cell : cells) {
            const auto now = configuration.cells.find(cell);
            const auto then = before->find(cell);
            // A cell that only one of the runs has still takes its place in the matrix, or the
            // following changes would slide under the wrong cells. The other tables simply have no
            // row for it.
            if (now == configuration.cells.end() || then == before->end()) {
                matrixRow.push_back("-");
                continue;
            }
            const int error = errorChange(now->second.edgeError, then->second.edgeError);
            const std::vector<int> costs = costChanges(now->second, then->second);
            // The second field, the change of the edge error, is used again for the matrix as
            // row[1], so it has to stay in this place.
            std::vector<std::string> row = {figureText(now->second.edgeError, tableDecimals),
                                             changeText(now->second.edgeError, then->second.edgeError, tableDecimals)};
            // The change is followed by both interquartile ranges, before and now, so that a
            // reader can see why a difference did or did not count.
            for (size_t i = 0; i < now->second.costs.size(); ++i)
                row.insert(row.end(), {figureText(now->second.costs[i].median, tableDecimals),
                                       changeText(now->second.costs[i].median, then->second.costs[i].median,
                                                  tableDecimals) +
                                           " (" + rangeText(then->second.costs[i], tableDecimals) + " \u2192 " +
                                           rangeText(now->second.costs[i], tableDecimals) + ")"});
            const std::string verdict = changeVerdict(error, costs, baseline.costs);
            row.push_back(verdict);
            // The word is added only when errorChange found a difference; otherwise the bare
            // number stands, even if it is not zero.
            matrixRow.push_back(row[1] + (error < 0 ? " better" : error > 0 ? " worse" : ""));
            // A copy is taken before the label goes into `row`, as this table needs the label and
            // the cell in front and the pooled one only the label.
            std::vector<std::string> perCellRow = row;
            perCellRow.insert(perCellRow.begin(), {configuration.label, cell});
            perCell.rows.push_back(perCellRow);
            if (cell == "all") {
                row.insert(row.begin(), configuration.label);
                pooled.rows.push_back(row);
                // Cuts "mixed: better edge error, worse post ms" down to "mixed" and "no change
                // beyond the noise" down to "no", so that configurations are grouped whatever the
                // details of their verdicts.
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
    // The words are listed to fix the order of the summary; going through the map would put
    // "mixed" and "no" before "worse".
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
    // Still true when no configuration had a pooled cell to compare, so the sentence gets an
    // ending of its own.
    if (first)
        summary += " no configuration of this run is in it";
    content.baselineVerdict = {summary + "."};
    // Most configurations faster or slower together: the machine changed more likely than they did.
    const size_t compared = cheaper.size() + dearer.size() + steady.size();
    // Steady configurations count towards `compared` but towards neither direction, so they speak
    // against a change of the machine.
    const size_t together = std::max(cheaper.size(), dearer.size());
    // At least three configurations and at least three quarters of those compared, in whole
    // numbers: 3 of 4 passes with 12 >= 12, 3 of 5 fails with 12 < 15. A tie between cheaper and
    // dearer is at most half and never gets here, so the word chosen below is unambiguous.
    if (together >= 3 && 4 * together >= 3 * compared)
        content.baselineVerdict.push_back(
            formatString("%zu of the %zu configurations got %s together: more likely the machine's speed changed "
                         "between the runs than theirs; their edge errors are exact either way.",
                         together, compared, cheaper.size() > dearer.size() ? "cheaper" : "dearer"));
    // "Busier" only when the load rose; a load that fell made the machine quieter.
    const RunInfo& run = content.run;
    // Only ranges that do not touch count: 1.0 to 2.0 then and 2.5 to 3.0 now is remarked on, 1.0
    // to 2.6 and 2.5 to 3.0 is not. With NaN for an unknown load both comparisons are false and
    // nothing is said.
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
    // The two short tables become the baseline section, replacing what was there, while the long
    // one per cell joins the details after those already present.
    content.baseline = {pooled, matrix};
    content.details.push_back(perCell);
}
