// The contact sheet: one row per configuration, one column per measured
// scene. Each crop sits beside the reference's crop of the same place and
// has its edge error printed under it; the crop is placed where its cell's
// reference has the most edges. Crops are magnified without filtering so
// that every pixel shows; names are drawn with the viewer's own text renderer.
#pragma once

#include <string>
#include <vector>

#include "Measurement.h"
#include "Options.h"

// The lower-left corner of the size x size window inside the cell that
// holds the most edge pixels of the cell's mask (edgeMask's layout); of
// equal windows the one nearest the cell's centre.
void chooseCrop(const std::vector<uint8_t>& edges, const SceneCell& cell, int size, int& x, int& y);

// Writes the sheet as PNG; a file that can't be written fails a runtime check.
void writeContactSheet(const std::string& path, const ReferenceSequence& reference,
                       const std::vector<ConfigurationResult>& results, const Options& options);
