/*
 * Writes warnings to one switchable stream and makes control bytes in text visible.
 */
#include "app/Diagnostics.h"

static std::FILE* warnings = NULL;

void warn(const std::string& line)
{
    // NULL stands for standard output, so routing to NULL restores the default.
    std::FILE* stream = warnings ? warnings : stdout;
    std::fprintf(stream, "%s\n", line.c_str());
    std::fflush(stream);
}

void routeWarningsTo(std::FILE* stream)
{
    warnings = stream;
}

std::string escapeControlBytes(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass as below 32 and
        // index hex out of range.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte < 32 || byte == 127) {
            escaped += "\\x";
            // High digit first: byte 27 gives 1, then 11, written \x1b.
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}
