// The contact sheet: one row per configuration, one column per measured
// scene cell or picture. Each crop sits beside the reference's crop of the
// same place (the input's, for a picture without a reference) and has a
// figure printed under it, its edge error for scenes; the crop is placed
// where its cell's reference has the most edges. Crops are magnified without
// filtering so that every pixel shows; names are drawn with the viewer's own
// text renderer.
#pragma once

#include <string>
#include <vector>

#include "Measurement.h"
#include "Options.h"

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

// One column of the sheet: a scene cell or a picture, and the crop every
// configuration's crop is compared with.
struct SheetColumn {
    std::string name;
    std::string comparisonName;  // "reference", or "input" for a picture without one
    RGBAImage comparison;        // magnified
};

// One configuration: its crop of every column, magnified, and the figure under each.
struct SheetRow {
    std::string name;
    std::vector<RGBAImage> crops;
    std::vector<std::string> figures;
};

// Lays the sheet out and writes it as PNG; a file that can't be written
// fails a runtime check.
void writeSheet(const std::string& path, const std::string& title, const std::vector<SheetColumn>& columns,
                const std::vector<SheetRow>& rows);

// The sheet of a scene run.
void writeContactSheet(const std::string& path, const ReferenceSequence& reference,
                       const std::vector<ConfigurationResult>& results, const Options& options);
