// The one reader of the data files the programs load: the shaders, the image
// files, the SMAA lookup tables, the font, and the earlier reports jaglens-measure reads.
//
// Opening never waits: a FIFO or a device in the place of a data file is
// opened without blocking, then refused like a directory, since only a
// regular file has a size to check the read against. Each kind of file has a
// size limit that fits it, checked before a byte is read or a buffer sized,
// so that a huge (or sparse) file costs nothing. The read is held to the size
// found, so that a file that changes while it is read fails a check instead
// of overflowing the caller's buffer.
//
// An open that fails is the caller's to report (each names its file its own
// way). Every later failure names the file and, where the system gave one,
// its reason: as a runtime check, or returned for callers that report their
// own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

// report: what jaglens-measure reads back of an earlier run (its
// measure-run.txt, its CSV).
enum class DataKind { shader, image, lookupTable, font, report };

// Fails a check naming the file when `size` bytes are more than the kind's limit.
void checkDataFileSize(const char* path, DataKind kind, int64_t size);

// "a directory", "a FIFO" ... for the file type in a stat mode.
const char* fileTypeName(mode_t mode);

class DataFile {
public:
    // The open file, or NULL with the system's error number in openError.
    static std::unique_ptr<DataFile> open(const char* path, DataKind kind, int& openError);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Size in bytes; fails a check unless the file is a regular file within the kind's limit.
    int64_t size();
    // Reads exactly `bytes` bytes into buffer. Fails a check on a read error,
    // and when the file ends before them or holds more behind them.
    void read(void* buffer, size_t bytes);
    // The whole file, in a buffer of exactly its size.
    std::vector<unsigned char> readAll();

    // The same three, false with the reason instead of a failed check.
    bool findSize(int64_t& size, std::string& reason);
    bool readExactly(void* buffer, size_t bytes, std::string& reason);
    bool readAll(std::vector<unsigned char>& bytes, std::string& reason);

    const std::string path;
    const DataKind kind;

private:
    DataFile(const char* path, DataKind kind, int descriptor);
    const int descriptor;
};
