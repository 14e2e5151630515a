// measure.csv: the figures of a run, one row per configuration and cell.
// Each kind of run has one schema, its columns in order; the writers fill
// them by these names and the baseline reader reads them back by the same.
#pragma once

#include <string>
#include <vector>

namespace csvColumn {
const char* const configuration = "configuration";
const char* const scene = "scene";  // a scene cell, a picture's name, or "all"
const char* const settings = "settings";
const char* const width = "width";
const char* const height = "height";
const char* const drawMs = "draw_ms";
const char* const postMs = "post_ms";
const char* const frameMs = "frame_ms";
const char* const mae = "mae";
const char* const psnrDb = "psnr_db";
const char* const edgeMae = "edge_mae";
const char* const edgePsnrDb = "edge_psnr_db";
const char* const flicker = "flicker";
const char* const flatPixelsMoved = "flat_pixels_moved";
const char* const changedPixels = "changed_pixels";
const char* const meanChange = "mean_change";
const char* const pixels = "pixels";
const char* const edgePixels = "edge_pixels";
const char* const referenceChange = "reference_change";
const char* const loadAverage = "load_average";
const char* const sameSettings = "same_settings";
const char* const flipMean = "flip_mean";  // appended to both schemas
}  // namespace csvColumn

// The columns of a cost's first and third quartile: "frame_ms_q1", "frame_ms_q3".
std::string lowQuartileColumn(const std::string& cost);
std::string highQuartileColumn(const std::string& cost);

// The schemas of a scene run and of a picture run.
const std::vector<std::string>& sceneCsvColumns();
const std::vector<std::string>& pictureCsvColumns();

// A CSV being written: the schema's header, then rows whose fields are set
// by column name; a field left unset stays empty.
class CsvTable {
public:
    explicit CsvTable(const std::vector<std::string>& columns);

    void addRow();
    // Sets the field of the last row; a column the schema lacks fails a runtime check.
    void set(const std::string& column, const std::string& text);
    std::string text() const;

private:
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// A field as written: after an apostrophe when it starts with what a
// spreadsheet takes for a formula (=, +, -, @, a tab, a carriage return;
// a negative number is a number) or with an apostrophe, and quoted when it holds a separator, a quote, a line
// break or surrounding blanks.
std::string csvField(const std::string& value);

// The fields of a line as read back, each the value the writer was given: a
// field in double quotes may hold commas and doubled quotes, and the
// apostrophe before a formula's start is taken off. False on a quote left
// open.
bool csvFields(const std::string& line, std::vector<std::string>& fields);
