// Writing a whole output file so that no failure passes silently and nothing
// but a regular file is ever written: the file is opened without following a
// symbolic link and without waiting (a FIFO, a device), anything that is not
// a regular file is refused before a byte is changed, and only then is it
// truncated and written. Every write and the close are checked, and a file
// left partly written (a full disk, a file size limit) is removed again.
#pragma once

#include <cstddef>
#include <string>

// Writes every byte to an open descriptor, going on after partial writes and
// signals. False, with the system's error number, when the file takes no more.
bool writeAll(int descriptor, const void* bytes, size_t size, int& error);

// Opens `path` for writing as described above, creating it when it does not
// exist. The descriptor, or -1 with the reason ("it is a symbolic link,
// which is not followed", "No space left on device") in `reason`.
int openOutputFile(const std::string& path, std::string& reason);

// Creates or replaces the contents of the file with the bytes. False with
// the reason when it can't be opened as above or the bytes could not all be
// written; what was written of them is removed.
bool writeOutputFile(const std::string& path, const void* bytes, size_t size, std::string& reason);
bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& reason);
