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
    RUNTIME_ASSERT(size <= cell.width && size <= cell.height,
                   "A " << size << " pixel crop does not fit the " << cell.name << " cell");
    // Summed-area table: sums[(row) * (w + 1) + column] counts the edges below and left of it.
    const int w = cell.width, h = cell.height;
    std::vector<int> sums(size_t(w + 1) * size_t(h + 1), 0);
    auto sum = [&](int column, int row) -> int& { return sums[size_t(row) * size_t(w + 1) + size_t(column)]; };
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            sum(column + 1, row + 1) = edges[size_t(row) * size_t(w) + size_t(column)] + sum(column, row + 1) +
                                       sum(column + 1, row) - sum(column, row);
    int best = -1;
    long bestDistance = 0;
    for (int row = 0; row + size <= h; ++row)
        for (int column = 0; column + size <= w; ++column) {
            const int count = sum(column + size, row + size) - sum(column, row + size) - sum(column + size, row) +
                              sum(column, row);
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

// Mean absolute error over the edge pixels of the crop; negative when it has none.
static double cropEdgeError(const RGBAImage& picture, const RGBAImage& reference, const std::vector<uint8_t>& edges,
                            const SceneCell& cell, int x, int y, int size)
{
    ErrorSums sums;
    for (int row = y; row < y + size; ++row)
        for (int column = x; column < x + size; ++column) {
            if (!edges[size_t(row - cell.y) * size_t(cell.width) + size_t(column - cell.x)])
                continue;
            for (int c = 0; c < 3; ++c)
                sums.add(int(picture.at(column, row)[c]) - int(reference.at(column, row)[c]));
        }
    return sums.values ? sums.meanAbsolute() : -1.0;
}

void writeContactSheet(const std::string& path, const ReferenceSequence& reference,
                       const std::vector<ConfigurationResult>& results, const Options& options)
{
    const int crop = options.cropSize;
    const int tile = crop * options.zoom;
    const size_t columns = options.scenes.size();
    const RGBAImage& referenceFrame = reference.frames[0];

    // Every text of the sheet in one batch: title, scene names, row names, then the errors row by row.
    std::vector<std::string> texts = {"Each crop beside the reference's; under it, its edge MAE", "configuration",
                                      "reference"};
    std::vector<int> cropX(columns), cropY(columns);
    for (size_t column = 0; column < columns; ++column) {
        const int scene = options.scenes[column];
        texts.push_back(sceneCells[scene].name);
        chooseCrop(reference.edges[size_t(scene)], sceneCells[scene], crop, cropX[column], cropY[column]);
    }
    for (const ConfigurationResult& result : results)
        texts.push_back(result.name);
    for (const ConfigurationResult& result : results)
        for (size_t column = 0; column < columns; ++column) {
            const int scene = options.scenes[column];
            const double error = cropEdgeError(result.measuredFrame, referenceFrame, reference.edges[size_t(scene)],
                                               sceneCells[scene], cropX[column], cropY[column], crop);
            texts.push_back(error < 0.0 ? "no edges" : formatString("%.2f", error));
        }
    const std::vector<RGBAImage> stamps = renderTextStamps(texts);
    const RGBAImage& title = stamps[0];
    const RGBAImage& configurationLabel = stamps[1];
    const RGBAImage& referenceLabel = stamps[2];
    auto sceneName = [&](size_t column) -> const RGBAImage& { return stamps[3 + column]; };
    auto rowName = [&](size_t row) -> const RGBAImage& { return stamps[3 + columns + row]; };
    auto error = [&](size_t row, size_t column) -> const RGBAImage& {
        return stamps[3 + columns + results.size() + row * columns + column];
    };

    int nameWidth = 0;
    for (size_t row = 0; row < results.size(); ++row)
        nameWidth = std::max(nameWidth, rowName(row).width);
    // A column is as wide as its pair of crops, its name and its error figures.
    std::vector<int> columnLeft(columns), columnWidth(columns);
    int right = margin + nameWidth + columnGap;
    const int tileWidth = std::max({tile, configurationLabel.width, referenceLabel.width});
    for (size_t column = 0; column < columns; ++column) {
        int width = std::max(2 * tileWidth + pairGap, sceneName(column).width);
        for (size_t row = 0; row < results.size(); ++row)
            width = std::max(width, error(row, column).width);
        columnLeft[column] = right;
        columnWidth[column] = width;
        right += width + columnGap;
    }
    const int headerHeight = 3 * stampHeight + rowGap;
    const int rowHeight = tile + stampHeight + rowGap;
    RGBAImage sheet = filledImage(std::max(right - columnGap + margin, title.width + 2 * margin),
                                  margin + headerHeight + int(results.size()) * rowHeight + margin, sheetColour);

    pasteFromTop(sheet, title, margin, margin);
    // The left edge of a column's pair of tiles, each tile centred in its share.
    auto tileLeft = [&](size_t column, int which, int width) {
        return columnLeft[column] + (columnWidth[column] - 2 * tileWidth - pairGap) / 2 +
               which * (tileWidth + pairGap) + (tileWidth - width) / 2;
    };
    for (size_t column = 0; column < columns; ++column) {
        pasteFromTop(sheet, sceneName(column), columnLeft[column] + (columnWidth[column] - sceneName(column).width) / 2,
                     margin + stampHeight);
        const int labelTop = margin + 2 * stampHeight;
        pasteFromTop(sheet, configurationLabel, tileLeft(column, 0, configurationLabel.width), labelTop);
        pasteFromTop(sheet, referenceLabel, tileLeft(column, 1, referenceLabel.width), labelTop);
    }
    for (size_t row = 0; row < results.size(); ++row) {
        const int top = margin + headerHeight + int(row) * rowHeight;
        pasteFromTop(sheet, rowName(row), margin, top + std::max(0, (tile - stampHeight) / 2));
        for (size_t column = 0; column < columns; ++column) {
            auto cropOf = [&](const RGBAImage& picture) {
                return cutOut(picture, cropX[column], cropY[column], crop, crop, options.zoom);
            };
            pasteFromTop(sheet, cropOf(results[row].measuredFrame), tileLeft(column, 0, tile), top);
            pasteFromTop(sheet, cropOf(referenceFrame), tileLeft(column, 1, tile), top);
            pasteFromTop(sheet, error(row, column), tileLeft(column, 0, tile), top + tile);
        }
    }
    std::string reason;
    RUNTIME_ASSERT(sheet.savePNG(path, 3, reason), "Could not write " << path << ": " << reason);
}
