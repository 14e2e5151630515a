/*
 * Finds the crop window with the most edge pixels, scores pictures inside it, and composes
 * magnified crops, names and figures into one PNG. sheetSize and writeSheet both go through
 * sheetStamps, stampWidths and layOut, so the size announced beforehand and the sheet drawn later
 * follow the same rules. The stamps travel as one flat list whose order is fixed in sheetStamps,
 * and the code that reads them computes its indices from that order. checkSheetSize applies the
 * size bounds; writeSheet doesn't repeat that check.
 */
#include "measure/report/ContactSheet.h"

#include <algorithm>

#include "measure/report/HtmlText.h"
#include "measure/metrics/ImageOperations.h"
#include "measure/metrics/Metrics.h"
#include "measure/report/TextStamps.h"
#include "app/Timer.h"
#include "app/stuff.h"

static const int margin = 8;
static const int columnGap = 14;  // between scenes
static const int rowGap = 6;

// Each window is counted with four lookups in a summed-area table, so the work per window doesn't
// grow with size. The mask is indexed from the cell's own corner, while x and y come back with
// cell.x and cell.y added.
void chooseCrop(const std::vector<uint8_t>& edges, const SceneCell& cell, int size, int& x, int& y)
{
    // A larger size would give the search no window at all and leave x and y unset.
    RUNTIME_ASSERT(size <= cell.width && size <= cell.height,
                   "A " << size << " pixel crop does not fit the " << cell.name << " cell");
    // Summed-area table: sums[(row) * (w + 1) + column] counts the edges below and left of it.
    const int w = cell.width, h = cell.height;
    // The extra row and column stay zero and stand for empty sums, so windows touching the cell's
    // border need no special case.
    std::vector<int> sums(size_t(w + 1) * size_t(h + 1), 0);
    auto sum = [&](int column, int row) -> int& { return sums[size_t(row) * size_t(w + 1) + size_t(column)]; };
    // Each sum builds on its neighbours in the previous row and column, so the table must be
    // filled in this order.
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            sum(column + 1, row + 1) = edges[size_t(row) * size_t(w) + size_t(column)] + sum(column, row + 1) +
                                       sum(column + 1, row) - sum(column, row);
    // Lower than any count, so the first window is taken even in a cell without edges; the tie
    // rule then moves the choice to the centre.
    int best = -1;
    long bestDistance = 0;
    for (int row = 0; row + size <= h; ++row)
        for (int column = 0; column + size <= w; ++column) {
            // The last term adds back the corner that both subtractions took away.
            const int count = sum(column + size, row + size) - sum(column, row + size) - sum(column + size, row) +
                              sum(column, row);
            // Twice the offset between the two centres, which keeps half pixels in whole numbers:
            // w = 9, size = 4 and column = 2 give 4 + 4 - 9 = -1, half a pixel left of the centre.
            const long dx = 2 * column + size - w, dy = 2 * row + size - h;
            const long distance = dx * dx + dy * dy;
            // The strict comparison keeps the earlier window when count and distance are both
            // equal: the smaller row, then the smaller column.
            if (count > best || (count == best && distance < bestDistance)) {
                best = count;
                bestDistance = distance;
                x = cell.x + column;
                y = cell.y + row;
            }
        }
}

// Takes x and y as chooseCrop returns them. The window must lie inside the cell, as the index into
// the mask isn't checked.
double cropEdgeError(const RGBAImage& picture, const RGBAImage& reference, const std::vector<uint8_t>& edges,
                     const SceneCell& cell, int x, int y, int size)
{
    ErrorSums sums;
    for (int row = y; row < y + size; ++row)
        for (int column = x; column < x + size; ++column) {
            if (!edges[size_t(row - cell.y) * size_t(cell.width) + size_t(column - cell.x)])
                continue;
            // Red, green and blue count as separate values and alpha is left out: a single edge
            // pixel off by 3, 0 and 6 levels gives 3.
            for (int c = 0; c < 3; ++c)
                sums.add(int(picture.at(column, row)[c]) - int(reference.at(column, row)[c]));
        }
    // Zero is a real result, a crop that matches exactly, so a crop without edges needs a value
    // that no mean of absolute errors can have.
    return sums.values ? sums.meanAbsolute() : -1.0;
}

std::string cropEdgeErrorText(double error) { return error < 0.0 ? "no edges" : formatString("%.2f", error); }

std::string cropEdgeErrorNote(double error)
{
    return error < 0.0 ? "no edge pixels in the crop" : formatString("edge MAE %.2f in the crop", error);
}

namespace {

// Where everything goes: a column of row names, then one column per scene
// cell or picture; the title and the column names on top, the comparison's
// row first, then a row per configuration, each tile above its figure.
struct SheetLayout {
    // All in pixels from the sheet's top left corner; columnLeft and columnWidth have one element
    // per column.
    int width = 0, height = 0;
    int nameWidth = 0, tileHeight = 0;
    std::vector<int> columnLeft, columnWidth;

    static const int headerHeight = 2 * stampHeight + rowGap;
    // Includes the gap under the row, which layOut takes off again after the last one.
    static int rowHeight(int tileHeight) { return tileHeight + stampHeight + rowGap; }
    // Row 0 is the comparison's, so configuration i stands at rowTop(i + 1). tileHeight must be
    // final before this is called.
    int rowTop(size_t row) const { return margin + headerHeight + int(row) * rowHeight(tileHeight); }
};

// Widths are those of the stamps: the title, per column its name, its
// comparison's label and its widest figure, and the row names.
SheetLayout layOut(int titleWidth, const std::vector<SheetShape>& columns, const std::vector<int>& columnNameWidths,
                   const std::vector<int>& comparisonWidths, const std::vector<int>& figureWidths,
                   const std::vector<int>& rowNameWidths)
{
    SheetLayout layout;
    for (int width : rowNameWidths)
        layout.nameWidth = std::max(layout.nameWidth, width);
    int right = margin + layout.nameWidth + columnGap;
    for (size_t column = 0; column < columns.size(); ++column) {
        // The tallest tile sets the height of every row, so that rows line up across columns.
        layout.tileHeight = std::max(layout.tileHeight, columns[column].tileHeight);
        layout.columnLeft.push_back(right);
        layout.columnWidth.push_back(std::max(
            {columns[column].tileWidth, columnNameWidths[column], comparisonWidths[column], figureWidths[column]}));
        right += layout.columnWidth.back() + columnGap;
    }
    // The loop leaves right one gap beyond the last column, and the margin replaces that gap. Row
    // names 100 wide and one column of 200 give 8 + 100 + 14 + 200 + 14 = 336, so a width of 336 -
    // 14 + 8 = 330, unless the title needs more.
    layout.width = std::max(right - columnGap + margin, titleWidth + 2 * margin);
    // rowNameWidths includes the comparison row, so this rowTop is where a row after the last
    // would start.
    layout.height = layout.rowTop(rowNameWidths.size()) - rowGap + margin;
    return layout;
}

// One name serves the whole row, so a single column compared with something else changes it for
// all.
const char* comparisonRowName(const std::vector<SheetShape>& columns)
{
    for (const SheetShape& column : columns)
        if (column.comparisonName != "reference")
            return "reference or input";
    return "reference";
}

// Every text of a sheet in one batch: the title, the comparison row's name,
// per column its name and its comparison's label, the configurations' row
// names, then `figures`.
std::vector<RGBAImage> sheetStamps(const std::string& title, const std::vector<SheetShape>& columns,
                                   const std::vector<std::string>& rowNames, const std::vector<std::string>& figures)
{
    // Of C columns and R configurations, column names start at 2, comparison labels at 2 + C, row
    // names at 2 + 2C and figures at 2 + 2C + R. With C = 3 and R = 2 these are 2, 5, 8 and 10.
    // stampWidths and writeSheet repeat this arithmetic and must change with it.
    std::vector<std::string> texts = {title, comparisonRowName(columns)};
    for (const SheetShape& column : columns)
        texts.push_back(shortenedText(column.name));
    for (const SheetShape& column : columns)
        texts.push_back(column.comparisonName);
    for (const std::string& name : rowNames)
        texts.push_back(shortenedText(name));
    texts.insert(texts.end(), figures.begin(), figures.end());
    return renderTextStamps(texts);
}

struct StampWidths {
    std::vector<int> columnNames, comparisons, rowNames;  // rowNames: the comparison row first
};

// columns and rows must be the counts sheetStamps was given, or widths are taken from the wrong
// stamps. Here rows excludes the comparison row.
StampWidths stampWidths(const std::vector<RGBAImage>& stamps, size_t columns, size_t rows)
{
    StampWidths widths;
    widths.rowNames.push_back(stamps[1].width);
    for (size_t column = 0; column < columns; ++column) {
        widths.columnNames.push_back(stamps[2 + column].width);
        widths.comparisons.push_back(stamps[2 + columns + column].width);
    }
    for (size_t row = 0; row < rows; ++row)
        widths.rowNames.push_back(stamps[2 + 2 * columns + row].width);
    return widths;
}

}  // namespace

void sheetSize(const std::string& title, const std::vector<SheetShape>& columns,
               const std::vector<std::string>& rowNames, const std::string& widestFigure, int& width, int& height)
{
    // The one figure becomes the last stamp, and its width is assumed for every column. writeSheet
    // measures the real figures, so its sheet can come out narrower.
    const std::vector<RGBAImage> stamps = sheetStamps(title, columns, rowNames, {widestFigure});
    const StampWidths widths = stampWidths(stamps, columns.size(), rowNames.size());
    const SheetLayout layout = layOut(stamps[0].width, columns, widths.columnNames, widths.comparisons,
                                      std::vector<int>(columns.size(), stamps.back().width), widths.rowNames);
    width = layout.width;
    height = layout.height;
}

bool checkSheetSize(int width, int height, std::string& error)
{
    // The area needs its own limit: 16384 x 16384 passes both side tests but has 268 megapixels,
    // while 10000 x 4000 is exactly at the limit and passes.
    if (width <= largestSheetSide && height <= largestSheetSide && (long long)width * height <= largestSheetPixels)
        return true;
    // The sides may be of any size here, so the area is computed as a double, where an int product
    // could overflow.
    error = formatString("the contact sheet would be %d x %d pixels (%.0f megapixels); it may have at most %lld "
                         "megapixels and %d pixels on a side: choose a smaller --crop or --zoom, or fewer "
                         "configurations, scenes or pictures",
                         width, height, double(width) * height / 1e6, largestSheetPixels / 1000000, largestSheetSide);
    return false;
}

// Every row must hold one crop and one figure per column, in the order of columns; the counts
// aren't checked.
void writeSheet(const std::string& path, const std::string& title, const std::vector<SheetColumn>& columns,
                const std::vector<SheetRow>& rows)
{
    std::vector<std::string> rowNames, figures;
    for (const SheetRow& row : rows) {
        rowNames.push_back(row.name);
        figures.insert(figures.end(), row.figures.begin(), row.figures.end());
    }
    std::vector<SheetShape> shapes;
    // Only the comparison's size enters the layout, so a configuration's crop must not be larger
    // than its column's comparison.
    for (const SheetColumn& column : columns)
        shapes.push_back({column.name, column.comparisonName, column.comparison.width, column.comparison.height});
    const std::vector<RGBAImage> stamps = sheetStamps(title, shapes, rowNames, figures);
    const StampWidths widths = stampWidths(stamps, columns.size(), rows.size());
    const size_t firstFigure = 2 + 2 * columns.size() + rows.size();
    // Figures were appended row by row, so a step of one row is columns.size() stamps.
    auto figure = [&](size_t row, size_t column) -> const RGBAImage& {
        return stamps[firstFigure + row * columns.size() + column];
    };
    std::vector<int> figureWidths(columns.size(), 0);
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < columns.size(); ++column)
            figureWidths[column] = std::max(figureWidths[column], figure(row, column).width);
    const SheetLayout layout =
        layOut(stamps[0].width, shapes, widths.columnNames, widths.comparisons, figureWidths, widths.rowNames);
    RGBAImage sheet = filledImage(layout.width, layout.height, sheetColour);

    pasteFromTop(sheet, stamps[0], margin, margin);
    auto centred = [&](size_t column, int width) {
        return layout.columnLeft[column] + (layout.columnWidth[column] - width) / 2;
    };
    // Row names, then per column its name, the comparison with its label, and the configurations' crops.
    for (size_t row = 0; row <= rows.size(); ++row)
        pasteFromTop(sheet, stamps[row == 0 ? 1 : 2 + 2 * columns.size() + row - 1], margin,
                     layout.rowTop(row) + std::max(0, (layout.tileHeight - stampHeight) / 2));
    for (size_t column = 0; column < columns.size(); ++column) {
        const RGBAImage& name = stamps[2 + column];
        const RGBAImage& label = stamps[2 + columns.size() + column];
        const RGBAImage& comparison = columns[column].comparison;
        pasteFromTop(sheet, name, centred(column, name.width), margin + stampHeight);
        pasteFromTop(sheet, comparison, centred(column, comparison.width), layout.rowTop(0));
        // Placed by the tile's own height, not the row's, so the label stays directly under a tile
        // that is lower than its neighbours.
        pasteFromTop(sheet, label, centred(column, label.width), layout.rowTop(0) + comparison.height);
        for (size_t row = 0; row < rows.size(); ++row) {
            const RGBAImage& crop = rows[row].crops[column];
            const int top = layout.rowTop(row + 1);
            pasteFromTop(sheet, crop, centred(column, crop.width), top);
            pasteFromTop(sheet, figure(row, column), centred(column, figure(row, column).width), top + crop.height);
        }
    }
    std::string reason;
    RUNTIME_ASSERT(sheet.savePNG(path, 3, reason), "Could not write " << visibleText(path) << ": " << reason);
}
