// Text made safe for the report page and its SVG charts.
#pragma once

#include <string>

// &, <, > and " as entities.
std::string htmlEscaped(const std::string& text);

// Characters the text shows as (UTF-8 sequences count once): the width of
// a label in a monospaced font.
size_t displayedLength(const std::string& text);
