/*
 * Opens a data file, checks its type and size, and reads it through one descriptor. findSize,
 * readExactly and the readAll that takes a reason do the work and return false on failure; size,
 * read and the other readAll wrap them and turn that false into a failed runtime check. Nothing
 * rewinds the descriptor, so after one complete read a second one finds the end of the file at
 * once.
 */
#include "app/DataFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Diagnostics.h"
#include "app/Timer.h"

namespace {

struct KindLimit {
    const char* noun;
    int64_t maxBytes;
};

// Far above what the committed files hold, far below what would hurt to read.
KindLimit kindLimit(DataKind kind)
{
    switch (kind) {
    case DataKind::shader: return {"a shader file", int64_t(1) << 20};
    case DataKind::image: return {"an image file", int64_t(256) << 20}; // an uncompressed 8192 x 8192 RGBA TGA
    case DataKind::lookupTable: return {"a lookup table", int64_t(1) << 20};
    case DataKind::font: return {"a font file", int64_t(1) << 20};
    case DataKind::report: return {"a report file", int64_t(16) << 20};
    }
    // Reached only by a value outside the enumerators; the limit of 0 then refuses every file that
    // isn't empty.
    return {"a data file", 0};
}

// False, with the reason naming the file, when `size` bytes are more than the kind's limit.
bool withinDataFileLimit(const std::string& path, DataKind kind, int64_t size, std::string& reason)
{
    const KindLimit limit = kindLimit(kind);
    // The limit itself is allowed: a shader file of 1048576 bytes passes, one of 1048577 is
    // refused.
    if (size <= limit.maxBytes)
        return true;
    reason = "File \"" + escapeControlBytes(path) + "\" holds " + std::to_string(size) + " bytes, more than the " +
             std::to_string(limit.maxBytes) + " bytes " + limit.noun + " may hold.";
    return false;
}

}  // namespace

void checkDataFileSize(const char* path, DataKind kind, int64_t size)
{
    std::string reason;
    RUNTIME_ASSERT(withinDataFileLimit(path, kind, size, reason), reason);
}

const char* fileTypeName(mode_t mode)
{
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    // Opening follows links, so findSize never gets here; only a mode from lstat would.
    if (S_ISLNK(mode))
        return "a symbolic link";
    return "not a file";
}

std::unique_ptr<DataFile> DataFile::open(const char* path, DataKind kind, int& openError)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer. O_CLOEXEC keeps the descriptor
    // out of programs started by exec.
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Saved at once, before a later call can change errno.
    openError = descriptor < 0 ? errno : 0;
    return descriptor < 0 ? nullptr : std::unique_ptr<DataFile>(new DataFile(path, kind, descriptor));
}

DataFile::DataFile(const char* path, DataKind kind, int descriptor) : path(path), kind(kind), descriptor(descriptor) {}

DataFile::~DataFile()
{
    // Copying is deleted, so the descriptor has one owner and is closed once.
    close(descriptor);
}

bool DataFile::findSize(int64_t& size, std::string& reason)
{
    struct stat status;
    // Asks the descriptor, not the path, so the size belongs to the file that will be read even if
    // the path now names another.
    if (fstat(descriptor, &status) != 0) {
        reason = "Could not 'stat' file \"" + escapeControlBytes(path) + "\": " + std::strerror(errno) + ".";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "\"" + escapeControlBytes(path) + "\" is " + fileTypeName(status.st_mode) + ", not a regular file.";
        return false;
    }
    size = int64_t(status.st_size);
    return withinDataFileLimit(path, kind, size, reason);
}

// One read(2), retried when a signal interrupts it: the count, or -1 on an error.
static ssize_t readSome(int descriptor, char* buffer, size_t bytes)
{
    ssize_t count;
    do
        count = ::read(descriptor, buffer, bytes);
    while (count < 0 && errno == EINTR);
    return count;
}

bool DataFile::readExactly(void* buffer, size_t bytes, std::string& reason)
{
    const std::string name = "\"" + escapeControlBytes(path) + "\"";
    char* bytesLeft = static_cast<char*>(buffer);
    // The <= gives one pass more than the data needs. For 10 bytes arriving as 6 and 4, done goes
    // 0, 6, 10, and the third pass probes for an eleventh byte. With bytes at 0 only the probe
    // runs and buffer isn't touched.
    for (size_t done = 0; done <= bytes;) {
        // One byte more than expected at the end: there must be none.
        char behind;
        const bool atEnd = done == bytes;
        const ssize_t count = atEnd ? readSome(descriptor, &behind, 1) : readSome(descriptor, bytesLeft, bytes - done);
        if (count < 0) {
            reason = "Could not read file " + name + ": " + std::strerror(errno) + ".";
            return false;
        }
        if (atEnd && count > 0) {
            reason = "File " + name + " grew beyond its " + std::to_string(bytes) + " bytes while it was read.";
            return false;
        }
        if (atEnd)
            return true;
        // A read of 0 before the end means the file shrank; without this return the loop would
        // never finish.
        if (count == 0) {
            reason = "File " + name + " ended after " + std::to_string(done) + " of its " + std::to_string(bytes) +
                     " bytes: it changed while it was read.";
            return false;
        }
        done += size_t(count);
        bytesLeft += count;
    }
    return true;
}

bool DataFile::readAll(std::vector<unsigned char>& bytes, std::string& reason)
{
    int64_t size = 0;
    if (!findSize(size, reason))
        return false;
    // findSize has bounded the size by the kind's limit, so this allocation is bounded too. If the
    // read then fails, bytes keeps what arrived, with zeros behind it.
    bytes.assign(size_t(size), 0);
    return readExactly(bytes.data(), bytes.size(), reason);
}

int64_t DataFile::size()
{
    int64_t bytes = 0;
    std::string reason;
    RUNTIME_ASSERT(findSize(bytes, reason), reason);
    return bytes;
}

void DataFile::read(void* buffer, size_t bytes)
{
    std::string reason;
    RUNTIME_ASSERT(readExactly(buffer, bytes, reason), reason);
}

std::vector<unsigned char> DataFile::readAll()
{
    // size() fails its check before the buffer is allocated.
    std::vector<unsigned char> bytes(static_cast<size_t>(size()));
    read(bytes.data(), bytes.size());
    return bytes;
}
