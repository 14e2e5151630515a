// File and text helpers: file size, whole-file read, printf-style formatting.
// The file helpers fail only through runtime checks, which name the file and
// the system's reason.
#pragma once

#include <string>

// Size in bytes of the named shader file, which must be a regular file whose
// size fits the signed 32-bit count and a shader's size limit (app/DataFile.h).
int fileSize(const char* name);

// Reads the whole file (a shader), `size` bytes as fileSize gave them, into buffer,
// which holds size + 1 bytes, and ends them with a zero byte. A file that is
// not regular, or no longer holds exactly `size` bytes, fails a check before
// anything is written past the buffer.
void readFile(const char* path, char* buffer, int size);

// printf-style formatting into a new string (at most 16383 characters).
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
