// Writing a whole output file so that no failure passes silently, nothing
// but a regular file is ever replaced, and nothing is written through another
// name for the file: what lies at the path is looked at without following a
// symbolic link, anything that is not a regular file is refused before a
// byte is written, and the bytes go to a fresh file beside it, which is
// renamed over the path once every write and the close have succeeded. A
// hard link to the old file, in this directory or another, keeps the old
// contents; a fresh file left partly written (a full disk, a file size limit)
// is removed again.
#pragma once

#include <cstddef>
#include <string>

// Writes every byte to an open descriptor, going on after partial writes and
// signals. False, with the system's error number, when the file takes no more.
bool writeAll(int descriptor, const void* bytes, size_t size, int& error);

// Creates the file, or replaces it, with the bytes. False with the reason
// ("it is a symbolic link, which is not followed", "No space left on
// device") when what is at the path may not be replaced or the bytes could
// not all be written; the path is then as it was.
bool writeOutputFile(const std::string& path, const void* bytes, size_t size, std::string& reason);
bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& reason);

// Where writeNewFile put the bytes: the name written (error 0), or the name
// at which it failed, with the system's error number.
struct NewFile {
    std::string path;
    int error;
};

// Writes the bytes to a new file, never replacing one: at `path` or, when
// that name is taken, at the first free one of its numbered names ("a.png",
// then "a_2.png", "a_3.png" ... "a_999.png"). The file is written unnamed
// (O_TMPFILE) and linked to its name once whole, so no name ever holds less
// than the whole file and a killed program leaves nothing behind. Where the
// file system has no unnamed files or no hard links (FAT, many FUSE and
// network mounts) the file is created under its name exclusively (O_EXCL)
// and written there; a failed write removes it again, but a program killed
// while it writes leaves it partly written.
NewFile writeNewFile(const std::string& path, const std::string& bytes);

// How writeNewFile links an unnamed file (an open descriptor) to a name:
// linkat through /proc/self/fd. A test puts another in its place to stand
// for a file system without hard links, where it fails with EPERM.
extern int (*linkUnnamedFile)(int descriptor, const char* path);
