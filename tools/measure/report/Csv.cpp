/*
 * Defines the column lists of the scene and picture CSV files, collects rows by column name and
 * converts fields to CSV text and back. addRow starts a row and set fills the last one, so addRow
 * must come first. csvField and csvFields belong together: the apostrophe and quotes that one
 * adds, the other takes off.
 */
#include "measure/report/Csv.h"

#include <algorithm>
#include <cctype>

#include "app/Timer.h"
#include "app/stuff.h"

using namespace csvColumn;

std::string lowQuartileColumn(const std::string& cost) { return cost + "_q1"; }
std::string highQuartileColumn(const std::string& cost) { return cost + "_q3"; }

// The order here is the order in the file; values are set by name, so it can change without
// touching the code that sets them.
const std::vector<std::string>& sceneCsvColumns()
{
    static const std::vector<std::string> columns = {
        configuration,  scene,      settings,   drawMs,  postMs,          frameMs,
        mae,            psnrDb,     edgeMae,    edgePsnrDb, flicker,      pixels,
        edgePixels,     referenceChange, lowQuartileColumn(drawMs), highQuartileColumn(drawMs),
        lowQuartileColumn(postMs), highQuartileColumn(postMs), lowQuartileColumn(frameMs),
        highQuartileColumn(frameMs), loadAverage, sameSettings, flipMean};
    return columns;
}

const std::vector<std::string>& pictureCsvColumns()
{
    static const std::vector<std::string> columns = {
        configuration, scene,      width,           height,        postMs,     mae,
        psnrDb,        edgeMae,    edgePsnrDb,      flatPixelsMoved, changedPixels, meanChange,
        pixels,        edgePixels, lowQuartileColumn(postMs), highQuartileColumn(postMs), loadAverage, flipMean};
    return columns;
}

CsvTable::CsvTable(const std::vector<std::string>& columns_) : columns(columns_) {}

// The row gets its full width at once, so a column that is never set still yields an empty field
// and later ones keep their place.
void CsvTable::addRow() { rows.emplace_back(columns.size()); }

void CsvTable::set(const std::string& column, const std::string& text)
{
    const auto found = std::find(columns.begin(), columns.end(), column);
    // Also catches a call before the first addRow, when there is no last row to write to.
    RUNTIME_ASSERT(found != columns.end() && !rows.empty(), "The CSV has no column " << column);
    rows.back()[size_t(found - columns.begin())] = text;
}

static std::string csvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + csvField(fields[i]);
    return line + "\n";
}

std::string CsvTable::text() const
{
    std::string text = csvLine(columns);
    for (const std::vector<std::string>& row : rows)
        text += csvLine(row);
    return text;
}

// What a spreadsheet would run as a formula (=, +, -, @, or a tab or a
// carriage return before one) gets an apostrophe before it, which a
// spreadsheet shows as text; so does a leading apostrophe, so that the reader
// can take exactly one off again.
static bool startsAFormula(const std::string& text)
{
    return !text.empty() && std::string("=+-@\t\r'").find(text.front()) != std::string::npos;
}

// A figure such as "-0.25" (a draw cost below zero in a noisy run) stays the number it is.
static bool negativeNumber(const std::string& text)
{
    size_t at = 1;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.'))
        ++at;
    // The scan must reach the end of the text: "-0.25" passes, but "-2+3" stops at the plus and is
    // treated as a formula, and a lone "-" has no digit.
    return text.size() > 1 && text[0] == '-' && std::isdigit(static_cast<unsigned char>(text[1])) &&
           at == text.size();
}

std::string csvField(const std::string& value)
{
    // Added before the quoting, so the apostrophe ends up inside the quotes.
    const std::string text = startsAFormula(value) && !negativeNumber(value) ? "'" + value : value;
    // Spaces at either end also call for quotes, as some readers trim bare fields. The empty test
    // comes first because front and back need a character.
    if (text.find_first_of(",\"\r\n") == std::string::npos &&
        (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return text;
    std::string field = "\"";
    for (char c : text)
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

bool csvFields(const std::string& line, std::vector<std::string>& fields)
{
    // An empty line therefore gives one empty field, not none.
    fields.assign(1, "");
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The doubled quote must be tested before the single one, which would otherwise close the
        // field.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    // An apostrophe goes only where csvField would have added one: '=A1 becomes =A1 and ''x
    // becomes 'x, while 'x stays as it is.
    for (std::string& field : fields)
        if (field.size() > 1 && field.front() == '\'' && startsAFormula(field.substr(1)))
            field.erase(0, 1);
    // False when a quote is still open, as when a field's line break has split it over two lines;
    // fields then holds what was read so far.
    return !quoted;
}
