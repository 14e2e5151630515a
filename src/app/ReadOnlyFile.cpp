/*
 * Reads a file through one descriptor and holds the read to an expected length. The constructor
 * opens it, size() accepts only a regular file, and readExactly() calls readSome() until the count
 * is met, then tries for one byte more. Callers check isOpen() first, because size() and
 * readExactly() use the descriptor as it stands.
 */
#include "app/ReadOnlyFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Timer.h"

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
    return "not a file";
}

// Members are initialised in the order the class declares them, so openError takes errno after
// open() has run. It means something only when descriptor is negative.
ReadOnlyFile::ReadOnlyFile(const char* path)
    : path(path), descriptor(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)), openError(errno)
{
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (descriptor >= 0)
        close(descriptor);
}

const char* ReadOnlyFile::openFailure() const
{
    return std::strerror(openError);
}

int64_t ReadOnlyFile::size()
{
    // Asks the descriptor, not the path, so the answer holds for the file being read even if the
    // name now leads elsewhere.
    struct stat status;
    RUNTIME_ASSERT(fstat(descriptor, &status) == 0,
                   "Could not 'stat' file \"" << path << "\": " << std::strerror(errno) << ".");
    RUNTIME_ASSERT(S_ISREG(status.st_mode),
                   "\"" << path << "\" is " << fileTypeName(status.st_mode) << ", not a regular file.");
    return int64_t(status.st_size);
}

// One read(2), retried when a signal interrupts it; fails a check on an error.
static size_t readSome(const char* path, int descriptor, char* buffer, size_t bytes)
{
    ssize_t count;
    do
        count = read(descriptor, buffer, bytes);
    while (count < 0 && errno == EINTR);
    RUNTIME_ASSERT(count >= 0, "Could not read file \"" << path << "\": " << std::strerror(errno) << ".");
    return size_t(count);
}

void ReadOnlyFile::readExactly(void* buffer, size_t bytes)
{
    char* bytesLeft = static_cast<char*>(buffer);
    for (size_t done = 0; done < bytes;) {
        const size_t count = readSome(path, descriptor, bytesLeft, bytes - done);
        // A count of 0 is the end of the file; without this check the loop would never finish.
        RUNTIME_ASSERT(count > 0, "File \"" << path << "\" ended after " << done << " of its " << bytes
                                             << " bytes: it changed while it was read.");
        done += count;
        bytesLeft += count;
    }
    // The probe goes into a local byte because the caller's buffer is already full.
    char behind;
    RUNTIME_ASSERT(readSome(path, descriptor, &behind, 1) == 0,
                   "File \"" << path << "\" grew beyond its " << bytes << " bytes while it was read.");
}
