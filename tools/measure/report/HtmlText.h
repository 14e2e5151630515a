// Text made safe for every output that shows it: the terminal, the Markdown
// table and the report page with its SVG charts. Names and paths come from
// outside (file names, an earlier run's files) and may hold anything.
#pragma once

#include <string>

// Control bytes (C0, DEL, the C1 controls) and bytes that are no UTF-8 as
// "\x1b", "\u009b": nothing a terminal or a viewer would act on.
std::string visibleText(const std::string& text);

// visibleText, then &, <, > and " as entities.
std::string htmlEscaped(const std::string& text);

// visibleText, then what Markdown gives meaning to inline: backslash
// escapes for \ ` * _ [ ] ~ | (an underscore inside a word means nothing
// and is kept), entities for & < >, so that no name starts an emphasis, a
// link, raw HTML or a comment, or ends a table cell.
std::string markdownEscaped(const std::string& text);

// Characters the text shows as (UTF-8 sequences count once): the width of
// a label in a monospaced font.
size_t displayedLength(const std::string& text);
