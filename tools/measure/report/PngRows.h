// A PNG written row by row, top row first, so that a large picture (an
// intermediate image's panels of a big --image) never has to exist whole in
// memory: only one row at a time, and the compressor's own buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Fills `rgb` with the width x 3 bytes of row `row`, counted from the top.
using PngRowSource = std::function<void(int row, uint8_t* rgb)>;

// Writes the width x height RGB picture the rows make as `path`, into a
// fresh file beside it that is renamed over it once whole. False with the
// reason when it can't be written; nothing of it is left behind then.
bool writePngRows(const std::string& path, int width, int height, const PngRowSource& rows, std::string& reason);
