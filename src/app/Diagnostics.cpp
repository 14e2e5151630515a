/*
 * Sends warning lines to one switchable stream, makes text from files printable, and fills closed
 * standard descriptors before later opens can claim them.
 */
#include "app/Diagnostics.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

static std::FILE* warnings = NULL;

void warn(const std::string& line)
{
    // NULL, the initial value, selects standard output.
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
        // Where char is signed, bytes above 127 would be negative and be taken for control bytes
        // below 32.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte < 32 || byte == 127) {
            escaped += "\\x";
            // High digit first: byte 27 gives 1 and 11, written \x1b.
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void openNullOntoClosedStandardStreams()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower descriptors are open by now, so this one is the lowest free.
        const int null = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        // When open returned the descriptor itself, closing it would undo the work.
        if (null >= 0 && null != descriptor) {
            dup2(null, descriptor);
            close(null);
        }
    }
}
