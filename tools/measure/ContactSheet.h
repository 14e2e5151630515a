// The contact sheet: one row per picture, the reference on top, one crop per
// measured scene, magnified without filtering so that every pixel shows.
// Row and column names are drawn with the viewer's own text renderer.
#pragma once

#include <string>
#include <vector>

#include "Measurement.h"
#include "Options.h"

void writeContactSheet(const std::string& path, const ReferenceSequence& reference,
                       const std::vector<ConfigurationResult>& results, const Options& options);
