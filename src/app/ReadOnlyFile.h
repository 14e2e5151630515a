// A data file opened for reading by descriptor: shaders, images, lookups.
//
// Opening never waits. A FIFO or a device in the place of a data file is
// opened without blocking and then refused like a directory: only a regular
// file has a size to check the read against. The read is held to that size,
// so a file that changes while it is read fails a check instead of
// overflowing the caller's buffer. Every failure is a runtime check naming
// the file and, where the system gave one, its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// "a directory", "a FIFO" ... for the file type in a stat mode.
const char* fileTypeName(mode_t mode);

class ReadOnlyFile {
public:
    // Opens the file; isOpen() tells whether that worked, openFailure() why not.
    explicit ReadOnlyFile(const char* path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return descriptor >= 0; }
    // The system's reason the open failed.
    const char* openFailure() const;
    // Size in bytes; fails a check unless the file is a regular file.
    int64_t size();
    // Reads exactly `bytes` bytes into buffer. Fails a check on a read
    // error, and when the file ends before them or holds more behind them.
    void readExactly(void* buffer, size_t bytes);

    const char* path; // not owned
    int descriptor;
    int openError;
};
