#include "app/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool writeOutputFile(const std::string& path, const void* bytes, size_t size, std::string& reason)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const char* next = static_cast<const char*>(bytes);
    size_t left = size;
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t written = write(fd, next, left);
        if (written > 0) {
            next += written;
            left -= size_t(written);
        } else if (written == 0) {
            error = EIO;  // no progress and no reason given: don't spin
        } else if (errno != EINTR) {
            error = errno;
        }
    }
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
