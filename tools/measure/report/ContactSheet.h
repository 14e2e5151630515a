// The contact sheet: one column per measured scene cell or picture, the
// reference's crop of each (the input's, for a picture without a reference)
// in the first row and one row per configuration under it, each crop with a
// figure printed under it, its edge error for scenes; the crop is placed
// where its cell's reference has the most edges. Crops are magnified without
// filtering so that every pixel shows; names are drawn with the viewer's own
// text renderer. Its size is bounded, and checked before anything is
// measured.
#pragma once

#include <string>
#include <vector>

#include "gl/RGBAImage.h"
#include "scenes/SceneCells.h"

// The lower-left corner of the size x size window inside the cell that
// holds the most edge pixels of the cell's mask (edgeMask's layout); of
// equal windows the one nearest the cell's centre.
void chooseCrop(const std::vector<uint8_t>& edges, const SceneCell& cell, int size, int& x, int& y);

// Mean absolute error over the reference's edge pixels (mask of the cell,
// as edgeMask lays it out) inside the size x size crop at (x, y); negative
// when the crop has none. Its text on the sheet: "0.42" or "no edges".
double cropEdgeError(const RGBAImage& picture, const RGBAImage& reference, const std::vector<uint8_t>& edges,
                     const SceneCell& cell, int x, int y, int size);
std::string cropEdgeErrorText(double error);
// The same as the page says it under a crop: "edge MAE 0.42 in the crop", "no edge pixels in the crop".
std::string cropEdgeErrorNote(double error);

// One column of the sheet: a scene cell or a picture, and the crop every
// configuration's crop is compared with.
struct SheetColumn {
    std::string name;
    std::string comparisonName;  // "reference", or "input" for a picture without one
    RGBAImage comparison;        // magnified
};

// What the sheet's size depends on for a column: its texts and its tiles' size.
struct SheetShape {
    std::string name;
    std::string comparisonName;
    int tileWidth, tileHeight;
};

// One configuration: its crop of every column, magnified, and the figure under each.
struct SheetRow {
    std::string name;
    std::vector<RGBAImage> crops;
    std::vector<std::string> figures;
};

// The largest sheet written: beyond it the tool would need gigabytes, and
// viewers can't show it.
const long long largestSheetPixels = 40LL * 1000 * 1000;
const int largestSheetSide = 16384;

// The size of a sheet of these columns (names and tile sizes, as
// magnified) and rows (names), each figure no wider than `widestFigure`.
// Renders the texts, so it needs the GL context.
void sheetSize(const std::string& title, const std::vector<SheetShape>& columns,
               const std::vector<std::string>& rowNames, const std::string& widestFigure, int& width, int& height);

// False with the reason, naming the options that set the size, when the sheet would exceed the bounds above.
bool checkSheetSize(int width, int height, std::string& error);

// A whole sheet as a run hands it over to be written.
struct SheetContent {
    std::string title;
    std::vector<SheetColumn> columns;
    std::vector<SheetRow> rows;
};

// Lays the sheet out and writes it as PNG; a file that can't be written
// fails a runtime check.
void writeSheet(const std::string& path, const std::string& title, const std::vector<SheetColumn>& columns,
                const std::vector<SheetRow>& rows);
