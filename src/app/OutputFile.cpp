#include "app/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/DataFile.h"

bool writeAll(int descriptor, const void* bytes, size_t size, int& error)
{
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(descriptor, next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;  // no progress and no reason given: don't spin
            return false;
        }
        next += written;
        size -= size_t(written);
    }
    return true;
}

// "it is a FIFO, not a regular file" for what lies at path, or the system's reason.
static std::string notARegularFile(const struct stat& status)
{
    return std::string("it is ") + fileTypeName(status.st_mode) + ", not a regular file";
}

int openOutputFile(const std::string& path, std::string& reason)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        // A link is refused with ELOOP, a FIFO nobody reads with ENXIO: say what is there instead.
        struct stat status;
        if ((error == ELOOP || error == ENXIO) && lstat(path.c_str(), &status) == 0)
            reason = S_ISLNK(status.st_mode) ? "it is a symbolic link, which is not followed" : notARegularFile(status);
        else
            reason = std::strerror(error);
        return -1;
    }
    // Refused before truncating: nothing but a regular file is changed.
    struct stat status;
    if (fstat(fd, &status) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        reason = notARegularFile(status);
    else if (ftruncate(fd, 0) != 0)
        reason = std::strerror(errno);
    else
        return fd;
    close(fd);
    return -1;
}

bool writeOutputFile(const std::string& path, const void* bytes, size_t size, std::string& reason)
{
    const int fd = openOutputFile(path, reason);
    if (fd < 0)
        return false;
    int error = 0;
    writeAll(fd, bytes, size, error);
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    reason = std::strerror(error);
    unlink(path.c_str());
    return false;
}

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& reason)
{
    return writeOutputFile(path, bytes.data(), bytes.size(), reason);
}
