/*
 * Loads shader text in two steps and formats strings. The caller sizes a buffer by fileSize(),
 * then readFile() opens the path anew and fills it. The file may change between the two calls, so
 * readFile() checks it again instead of relying on the first answer.
 */
#include "app/stuff.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "app/DataFile.h"
#include "app/Diagnostics.h"
#include "app/Timer.h"

int fileSize(const char* name)
{
    struct stat fileStats;
    RUNTIME_ASSERT(stat(name, &fileStats) == 0, "Could not 'stat' shader file \"" << escapeControlBytes(name)
                                                                                  << "\" to determine its size: "
                                                                                  << std::strerror(errno) << ".");
    RUNTIME_ASSERT(S_ISREG(fileStats.st_mode), "\"" << escapeControlBytes(name) << "\" is "
                                                    << fileTypeName(fileStats.st_mode) << ", not a regular file.");
    // This has to come before the cast to int at the end, which can't represent a size such as
    // 2147483648.
    RUNTIME_ASSERT(fileStats.st_size <= INT_MAX, "File \"" << escapeControlBytes(name) << "\" holds "
                                                          << fileStats.st_size << " bytes; files over " << INT_MAX
                                                          << " bytes are not read.");
    // Checked here, before the caller sizes a buffer by it.
    checkDataFileSize(name, DataKind::shader, fileStats.st_size);
    return int(fileStats.st_size);
}

void readFile(const char* path, char* buffer, int size)
{
    int openError = 0;
    const std::unique_ptr<DataFile> file = DataFile::open(path, DataKind::shader, openError);
    RUNTIME_ASSERT(file != NULL, "Could not open file \"" << escapeControlBytes(path)
                                                          << "\": " << std::strerror(openError) << ".");
    file->size(); // refuses anything but a regular file within a shader's size before reading it
    file->read(buffer, size_t(size));
    // The zero goes behind the data: for a size of 10 it lands at index 10, the eleventh byte.
    buffer[size] = '\0';
}

std::string formatString(const char* format, ...)
{
    char text[16384];
    va_list values;
    va_start(values, format);
    // The limit includes the terminating zero, and a longer result is cut without the caller being
    // told.
    std::vsnprintf(text, sizeof(text), format, values);
    va_end(values);
    return std::string(text);
}
