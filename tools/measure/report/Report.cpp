/*
 * Turns a run's figures into text: numbers for table cells, the Markdown report, and the name and
 * value pairs that describe the run. addVerdict and noteLoad fill parts of a ReportContent or
 * RunInfo first, and markdownText then only reads them. figureText holds the one spelling of a
 * missing or infinite figure, so ranges and load averages agree on it.
 */
#include "measure/report/Report.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/stuff.h"
#include "measure/report/HtmlText.h"

std::string figureText(double value, int decimals)
{
    // Both tests come before the format, whose own spelling of NaN and infinity would otherwise
    // reach the tables. The page's search for the best value relies on "-" not reading as a
    // number.
    if (std::isnan(value))
        return "-";
    if (std::isinf(value))
        return "inf";
    return formatString("%.*f", decimals, value);
}

std::string rangeText(const Spread& spread, int decimals)
{
    return figureText(spread.low, decimals) + "\u2013" + figureText(spread.high, decimals);
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<size_t> addVerdict(ReportContent& content, const std::vector<VerdictEntry>& entries,
                               const std::string& costUnit)
{
    const Verdict verdict = judgeTradeOffs(entries, costUnit);
    // The page depends on this order: entry 0 becomes its headline, entry 1 the paragraph below
    // and the rest list items. The assignment drops any verdict set earlier.
    content.verdict = {verdict.headline, verdict.frontText};
    content.verdict.insert(content.verdict.end(), verdict.trust.begin(), verdict.trust.end());
    return verdict.front;
}

std::vector<std::pair<std::string, std::string>> runValues(const RunInfo& run, bool pictureRun, int timingFrames,
                                                           float time, int frames)
{
    std::vector<std::pair<std::string, std::string>> values = {
        {"version", run.version},
        {"renderer", run.renderer},
        {"date", run.date},
        {"load", figureText(run.lowestLoad, 1) + " to " + figureText(run.highestLoad, 1)},
        {"run", pictureRun ? "pictures" : "scenes"},
        {"timing-frames", std::to_string(timingFrames)},
    };
    // A picture run is one still frame: no animation time, no sequence.
    if (!pictureRun)
        values.insert(values.end(), {{"time", formatString("%g", double(time))}, {"frames", std::to_string(frames)}});
    // The order of the timing rounds comes back with --seed.
    if (run.rounds.count > 0)
        values.insert(values.end(),
                      {{"rounds", std::to_string(run.rounds.count)}, {"seed", std::to_string(run.rounds.seed)}});
    return values;
}

void noteLoad(RunInfo& run, const std::vector<double>& loadAverages)
{
    // NaN stands for "none seen yet", so the first known load replaces it instead of being
    // compared with it. Loads of NaN, 1.5 and 0.8 give 1.5 for both, then 0.8 and 1.5. An empty
    // list leaves both NaN.
    run.lowestLoad = run.highestLoad = NAN;
    for (double load : loadAverages)
        if (!std::isnan(load)) {
            run.lowestLoad = std::isnan(run.lowestLoad) ? load : std::min(run.lowestLoad, load);
            run.highestLoad = std::isnan(run.highestLoad) ? load : std::max(run.highestLoad, load);
        }
}

static void printMarkdownTable(std::ostream& out, const ReportTable& table)
{
    // The blank line ends the text or table before, so that Markdown does not take the caption for
    // a further line of it.
    out << "\n" << table.caption << ":\n\n|";
    for (const std::string& heading : table.header)
        out << " " << markdownEscaped(heading) << " |";
    out << "\n|";
    // This delimiter row is what makes the lines a table, so `numeric` needs one entry for each
    // heading. The colon at the right end aligns a column to the right.
    for (bool numeric : table.numeric)
        out << (numeric ? "---:|" : "---|");
    out << "\n";
    for (const std::vector<std::string>& row : table.rows) {
        out << "|";
        for (const std::string& cell : row)
            out << " " << markdownEscaped(cell) << " |";
        out << "\n";
    }
}

std::string markdownText(const ReportContent& content)
{
    const RunInfo& run = content.run;
    std::ostringstream out;
    out << "jaglens-measure " << markdownEscaped(run.version) << " on " << markdownEscaped(run.renderer)
        << ", OpenGL " << markdownEscaped(run.glVersion) << ", " << markdownEscaped(run.date) << ", load average "
        << figureText(run.lowestLoad, 1) << " to " << figureText(run.highestLoad, 1)
        << ".\n"
        << markdownEscaped(content.conditions) << "\n\n";
    // Names (of configurations, pictures, the baseline) come into the sentences.
    for (const std::string& sentence : content.warnings)
        out << markdownEscaped(sentence) << "\n";
    for (const std::string& sentence : content.verdict)
        out << markdownEscaped(sentence) << "\n";
    for (const std::string& sentence : content.pictureVerdicts)
        out << markdownEscaped(sentence) << "\n";
    for (const std::string& sentence : content.baselineVerdict)
        out << markdownEscaped(sentence) << "\n";
    // The pooled table leads and the long ones end the text. The matrices are not printed here,
    // only on the page.
    printMarkdownTable(out, content.pooled);
    for (const ReportTable& table : content.baseline)
        printMarkdownTable(out, table);
    for (const ReportTable& table : content.details)
        printMarkdownTable(out, table);
    return out.str();
}

