// The one path of the reports that do not end the program (a uniform a
// shader lacks, a font character without room in the atlas), the escaping of
// text taken from files before it reaches a terminal or a log, and the
// standard streams the reports go to.
//
// The viewer writes its warnings on standard output; jaglens-measure, whose
// standard output carries its table, routes them to standard error.
#pragma once

#include <cstdio>
#include <string>

// Writes one warning line (a line break is added) and flushes it, so that a
// killed process keeps it.
void warn(const std::string& line);
// Where warnings go from now on; standard output until a program says otherwise.
void routeWarningsTo(std::FILE* stream);

// Opens /dev/null onto each of the standard descriptors 0 to 2 that is
// closed, so that the files and the X connection a program opens later never
// take their place (a table or a report would be written into the X protocol
// stream). Called first thing in main.
void openNullOntoClosedStandardStreams();

// The text with every control byte (below 32, and 127) written as \xNN and
// every backslash as \\, so that bytes from a file can't move a terminal's
// cursor, ring it, or fake a line of a report.
std::string escapeControlBytes(const std::string& text);
