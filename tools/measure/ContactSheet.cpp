/*
 * Turns the first measured frame of every configuration into one picture of magnified crops with
 * error figures. writeContactSheet picks one crop position per scene from the reference's edge
 * mask, cuts that same place out of every result, and passes columns and rows to writeSheet, which
 * handles layout and output alone. Crops, figures and columns are matched purely by index, in the
 * order of options.scenes. Cell, crop and mask coordinates count rows from the bottom, while the
 * sheet is laid out from the top.
 */
#include "ContactSheet.h"

#include <algorithm>

#include "ImageOperations.h"
#include "TextStamps.h"
#include "app/Timer.h"
#include "app/stuff.h"

static const int margin = 8;
static const int pairGap = 6;     // between a crop and its reference
static const int columnGap = 14;  // between scenes
static const int rowGap = 6;

void chooseCrop(const std::vector<uint8_t>& edges, const SceneCell& cell, int size, int& x, int& y)
{
    // Without this the window loops below would not run, and x and y would stay as the caller left
    // them.
    RUNTIME_ASSERT(size <= cell.width && size <= cell.height,
                   "A " << size << " pixel crop does not fit the " << cell.name << " cell");
    // Summed-area table: sums[(row) * (w + 1) + column] counts the edges below and left of it.
    const int w = cell.width, h = cell.height;
    // The extra row and column stay zero, so windows touching the cell's lower or left border need
    // no special case.
    std::vector<int> sums(size_t(w + 1) * size_t(h + 1), 0);
    auto sum = [&](int column, int row) -> int& { return sums[size_t(row) * size_t(w + 1) + size_t(column)]; };
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            sum(column + 1, row + 1) = edges[size_t(row) * size_t(w) + size_t(column)] + sum(column, row + 1) +
                                       sum(column + 1, row) - sum(column, row);
    // Starting below zero lets the first window win even with no edges, so x and y get set; a mask
    // without edges yields the most central window.
    int best = -1;
    long bestDistance = 0;
    for (int row = 0; row + size <= h; ++row)
        for (int column = 0; column + size <= w; ++column) {
            // The sum up to the window's far corner, less the strips to its left and below it,
            // plus the corner that both strips took away.
            const int count = sum(column + size, row + size) - sum(column, row + size) - sum(column + size, row) +
                              sum(column, row);
            // Twice the offset between the two centres, so half pixels stay whole: a window of 5
            // in a cell 10 wide gives 4 + 5 - 10 = -1 at column 2 and 1 at column 3. Such a tie
            // stays with the window met first, the lower or left one.
            const long dx = 2 * column + size - w, dy = 2 * row + size - h;
            const long distance = dx * dx + dy * dy;
            if (count > best || (count == best && distance < bestDistance)) {
                best = count;
                bestDistance = distance;
                x = cell.x + column;
                y = cell.y + row;
            }
        }
}

double cropEdgeError(const RGBAImage& picture, const RGBAImage& reference, const std::vector<uint8_t>& edges,
                     const SceneCell& cell, int x, int y, int size)
{
    ErrorSums sums;
    for (int row = y; row < y + size; ++row)
        for (int column = x; column < x + size; ++column) {
            // The mask starts at the cell's corner while x and y are picture coordinates, hence
            // the subtraction. The crop must lie inside the cell.
            if (!edges[size_t(row - cell.y) * size_t(cell.width) + size_t(column - cell.x)])
                continue;
            for (int c = 0; c < 3; ++c)
                sums.add(int(picture.at(column, row)[c]) - int(reference.at(column, row)[c]));
        }
    // A mean of absolute values can't be negative, so -1 stays distinct from a perfect match,
    // which gives 0 and prints as "0.00".
    return sums.values ? sums.meanAbsolute() : -1.0;
}

std::string cropEdgeErrorText(double error) { return error < 0.0 ? "no edges" : formatString("%.2f", error); }

void writeSheet(const std::string& path, const std::string& title, const std::vector<SheetColumn>& columns,
                const std::vector<SheetRow>& rows)
{
    // Every text of the sheet in one batch: title, the tile label, per column
    // its name and its comparison's label, the row names, then the figures row by row.
    std::vector<std::string> texts = {title, "configuration"};
    for (const SheetColumn& column : columns) {
        texts.push_back(shortenedText(column.name));
        texts.push_back(column.comparisonName);
    }
    for (const SheetRow& row : rows)
        texts.push_back(row.name);
    // Each row must bring one figure per column, or the figures after it would be looked up in the
    // wrong place.
    for (const SheetRow& row : rows)
        texts.insert(texts.end(), row.figures.begin(), row.figures.end());
    const std::vector<RGBAImage> stamps = renderTextStamps(texts);
    const RGBAImage& titleStamp = stamps[0];
    const RGBAImage& configurationLabel = stamps[1];
    auto columnName = [&](size_t column) -> const RGBAImage& { return stamps[2 + 2 * column]; };
    auto comparisonLabel = [&](size_t column) -> const RGBAImage& { return stamps[3 + 2 * column]; };
    // With 2 columns and 3 rows the row names start at stamp 6 and the figures at 9, so the figure
    // of row 1, column 0 is stamp 6 + 3 + 2 = 11.
    const size_t firstRowName = 2 + 2 * columns.size();
    auto rowName = [&](size_t row) -> const RGBAImage& { return stamps[firstRowName + row]; };
    auto figure = [&](size_t row, size_t column) -> const RGBAImage& {
        return stamps[firstRowName + rows.size() + row * columns.size() + column];
    };

    int nameWidth = 0;
    for (size_t row = 0; row < rows.size(); ++row)
        nameWidth = std::max(nameWidth, rowName(row).width);
    // A column is as wide as its pair of tiles, its name and its figures; a
    // tile as wide as its crop and its label. Rows are as high as the highest crop.
    std::vector<int> columnLeft(columns.size()), columnWidth(columns.size()), tileWidth(columns.size());
    int right = margin + nameWidth + columnGap;
    int tileHeight = 0;
    for (size_t column = 0; column < columns.size(); ++column) {
        const RGBAImage& comparison = columns[column].comparison;
        tileWidth[column] = std::max({comparison.width, configurationLabel.width, comparisonLabel(column).width});
        tileHeight = std::max(tileHeight, comparison.height);
        int width = std::max(2 * tileWidth[column] + pairGap, columnName(column).width);
        for (size_t row = 0; row < rows.size(); ++row)
            width = std::max(width, figure(row, column).width);
        columnLeft[column] = right;
        columnWidth[column] = width;
        right += width + columnGap;
    }
    const int headerHeight = 3 * stampHeight + rowGap;
    const int rowHeight = tileHeight + stampHeight + rowGap;
    // The loop left a columnGap after the last column, which gives way to the margin here. With
    // names 50 wide and one column of 206, right ends at 292 and the sheet needs 292 - 14 + 8 =
    // 286, or more for a long title.
    RGBAImage sheet = filledImage(std::max(right - columnGap + margin, titleStamp.width + 2 * margin),
                                  margin + headerHeight + int(rows.size()) * rowHeight + margin, sheetColour);

    pasteFromTop(sheet, titleStamp, margin, margin);
    // The left edge of a column's pair of tiles, each tile centred in its share.
    auto tileLeft = [&](size_t column, int which, int width) {
        // In a column 250 wide with tiles of 100, the pair starts (250 - 200 - 6) / 2 = 22 in. An
        // image 80 wide is then 10 further in, at 32 for the first tile and 138 for the second.
        return columnLeft[column] + (columnWidth[column] - 2 * tileWidth[column] - pairGap) / 2 +
               which * (tileWidth[column] + pairGap) + (tileWidth[column] - width) / 2;
    };
    for (size_t column = 0; column < columns.size(); ++column) {
        pasteFromTop(sheet, columnName(column),
                     columnLeft[column] + (columnWidth[column] - columnName(column).width) / 2, margin + stampHeight);
        const int labelTop = margin + 2 * stampHeight;
        pasteFromTop(sheet, configurationLabel, tileLeft(column, 0, configurationLabel.width), labelTop);
        pasteFromTop(sheet, comparisonLabel(column), tileLeft(column, 1, comparisonLabel(column).width), labelTop);
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        const int top = margin + headerHeight + int(row) * rowHeight;
        // The name is centred on the tiles' height; the max keeps it from rising into the row
        // above when the tiles are lower than a stamp.
        pasteFromTop(sheet, rowName(row), margin, top + std::max(0, (tileHeight - stampHeight) / 2));
        for (size_t column = 0; column < columns.size(); ++column) {
            const RGBAImage& crop = rows[row].crops[column];
            pasteFromTop(sheet, crop, tileLeft(column, 0, crop.width), top);
            pasteFromTop(sheet, columns[column].comparison, tileLeft(column, 1, columns[column].comparison.width),
                         top);
            pasteFromTop(sheet, figure(row, column), tileLeft(column, 0, crop.width), top + crop.height);
        }
    }
    std::string reason;
    RUNTIME_ASSERT(sheet.savePNG(path, 3, reason), "Could not write " << path << ": " << reason);
}

void writeContactSheet(const std::string& path, const ReferenceSequence& reference,
                       const std::vector<ConfigurationResult>& results, const Options& options)
{
    const int crop = options.cropSize;
    const RGBAImage& referenceFrame = reference.frames[0];
    std::vector<SheetColumn> columns;
    std::vector<int> cropX, cropY;
    for (int scene : options.scenes) {
        int x = 0, y = 0;
        chooseCrop(reference.edges[size_t(scene)], sceneCells[scene], crop, x, y);
        cropX.push_back(x);
        cropY.push_back(y);
        columns.push_back({sceneCells[scene].name, "reference", cutOut(referenceFrame, x, y, crop, crop, options.zoom)});
    }
    std::vector<SheetRow> rows;
    for (const ConfigurationResult& result : results) {
        SheetRow row;
        row.name = result.name;
        for (size_t column = 0; column < columns.size(); ++column) {
            const int scene = options.scenes[column];
            row.crops.push_back(cutOut(result.measuredFrame, cropX[column], cropY[column], crop, crop, options.zoom));
            // The error is taken from the unmagnified frames, so the zoom has no effect on the
            // figure.
            row.figures.push_back(cropEdgeErrorText(cropEdgeError(result.measuredFrame, referenceFrame,
                                                                  reference.edges[size_t(scene)], sceneCells[scene],
                                                                  cropX[column], cropY[column], crop)));
        }
        rows.push_back(std::move(row));
    }
    writeSheet(path, "Each crop beside the reference's; under it, its edge MAE", columns, rows);
}
