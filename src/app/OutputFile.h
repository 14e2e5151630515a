// Writing a whole output file so that no failure passes silently: every
// write and the close are checked, and a regular file left partly written
// (a full disk, a file size limit) is removed again.
#pragma once

#include <cstddef>
#include <string>

// Writes every byte to an open descriptor, going on after partial writes and
// signals. False, with the system's error number, when the file takes no more.
bool writeAll(int descriptor, const void* bytes, size_t size, int& error);

// Creates or truncates the file and writes the bytes. False with the
// system's reason ("No space left on device") when they could not all be
// written; a device or FIFO in place of the file is never removed.
bool writeOutputFile(const std::string& path, const void* bytes, size_t size, std::string& reason);
bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& reason);
