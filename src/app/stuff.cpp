#include "app/stuff.h"

#include <cstdarg>
#include <cstdio>
#include <sys/stat.h>

#include "app/Timer.h"

int fileSize(const char* name)
{
    struct stat fileStats;
    RUNTIME_ASSERT(stat(name, &fileStats) == 0,
                   "Could not 'stat' shader file \"" << name << "\" to determine its size.");
    return int(fileStats.st_size);
}

void readFile(const char* path, char* buffer)
{
    FILE* file = std::fopen(path, "r");
    RUNTIME_ASSERT(file != NULL, "Could not open file \"" << path << "\".");
    size_t bytesRead = std::fread(buffer, 1, size_t(fileSize(path)), file);
    buffer[bytesRead] = '\0';
    std::fclose(file);
}

std::string formatString(const char* format, ...)
{
    char text[16384];
    va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof(text), format, values);
    va_end(values);
    return std::string(text);
}
