#include "app/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool writeOutputFile(const std::string& path, const void* bytes, size_t size, std::string& reason)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    int error = 0;
    writeAll(fd, bytes, size, error);
    struct stat status;
    const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    reason = std::strerror(error);
    if (regular)
        unlink(path.c_str());
    return false;
}

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& reason)
{
    return writeOutputFile(path, bytes.data(), bytes.size(), reason);
}
