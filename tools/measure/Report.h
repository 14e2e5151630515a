// The figures of a run as a Markdown table (standard output) and as CSV.
// Both print the same values; the CSV carries two more decimals.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Measurement.h"
#include "Options.h"

void printMarkdown(std::ostream& out, const std::vector<ConfigurationResult>& results, const Options& options);

// One row per configuration and measured scene, then one with scene "all";
// the cost columns repeat on every row of a configuration.
void writeCsv(const std::string& path, const std::vector<ConfigurationResult>& results, const Options& options);
