// Text for the tool's pictures, drawn by the viewer's own text renderer
// (font.ttf, ASCII): each text becomes a picture of its own, one line high
// and as wide as the text with a small margin, light on the sheet colour.
#pragma once

#include <string>
#include <vector>

#include "measure/metrics/ImageOperations.h"
#include "gl/RGBAImage.h"

// Height of every stamp: one line of the 22-pixel font.
const int stampHeight = 28;
// The background of stamps, and of the sheets they are pasted on.
const Colour sheetColour = {40, 40, 40};

// Names that come from outside (file names) are shortened to this many
// characters on stamps, so that any of them fits a line.
const size_t stampNameLength = 36;
// The text with its middle replaced by "..." when it is longer than `length`.
std::string shortenedText(const std::string& text, size_t length = stampNameLength);

// One stamp per text, in order. A text wider than the 800-pixel window
// fails a runtime check.
std::vector<RGBAImage> renderTextStamps(const std::vector<std::string>& texts);
