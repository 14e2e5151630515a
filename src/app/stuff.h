// File and text helpers: file size, whole-file read, printf-style formatting.
// The file helpers fail only through runtime checks.
#pragma once

#include <string>

// Size in bytes of the named file.
int fileSize(const char* name);

// Reads the whole file into buffer, which must hold fileSize(path) + 1 bytes,
// and ends the bytes read with a zero byte.
void readFile(const char* path, char* buffer);

// printf-style formatting into a new string (at most 16383 characters).
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
