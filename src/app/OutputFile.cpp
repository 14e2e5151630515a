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

// Empty when the path names nothing or a regular file, which may be replaced;
// else why not ("it is a FIFO, not a regular file").
static std::string whyNotReplaceable(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : std::strerror(errno);
    if (S_ISREG(status.st_mode))
        return std::string();
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link, which is not followed";
    if (S_ISDIR(status.st_mode))
        return std::strerror(EISDIR);
    return std::string("it is ") + fileTypeName(status.st_mode) + ", not a regular file";
}

// A new file beside `path` ("dir/.name.<pid>.tmp", numbered on a clash),
// opened for writing; -1 with errno when none can be made.
static int createBeside(const std::string& path, std::string& temporary)
{
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = directory + "." + name + "." + std::to_string(getpid()) +
                    (attempt ? "-" + std::to_string(attempt) : std::string()) + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeOutputFile(const std::string& path, const void* bytes, size_t size, std::string& reason)
{
    reason = whyNotReplaceable(path);
    if (!reason.empty())
        return false;
    std::string temporary;
    const int fd = createBeside(path, temporary);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    int error = 0;
    writeAll(fd, bytes, size, error);
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    reason = std::strerror(error ? error : errno);
    unlink(temporary.c_str());
    return false;
}

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& reason)
{
    return writeOutputFile(path, bytes.data(), bytes.size(), reason);
}

static int linkThroughProc(int descriptor, const char* path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

int (*linkUnnamedFile)(int descriptor, const char* path) = linkThroughProc;

static const int mostNumberedNames = 999;

// "a.png", "a_2.png", "a_3.png" ...: the number goes before the extension.
static std::string numberedName(const std::string& path, int n)
{
    if (n == 1)
        return path;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const size_t at = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : path.size();
    return path.substr(0, at) + "_" + std::to_string(n) + path.substr(at);
}

static std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The bytes written unnamed and linked to the first free name. False, with
// nothing left behind, when the file system has no unnamed files or no hard
// links: the caller creates the file under its name instead.
static bool linkedNewFile(const std::string& path, const std::string& bytes, NewFile& file)
{
    const int unnamed = open(directoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (unnamed < 0)
        return false;
    file = NewFile{path, 0};
    if (writeAll(unnamed, bytes.data(), bytes.size(), file.error)) {
        for (int n = 1; n <= mostNumberedNames; ++n) {
            file.path = numberedName(path, n);
            file.error = linkUnnamedFile(unnamed, file.path.c_str()) == 0 ? 0 : errno;
            if (file.error == 0)
                break;
            if (file.error != EEXIST) {
                close(unnamed);
                return false;
            }
        }
    }
    close(unnamed);  // an unnamed file not linked is gone with its descriptor
    return true;
}

NewFile writeNewFile(const std::string& path, const std::string& bytes)
{
    NewFile file{path, 0};
    if (linkedNewFile(path, bytes, file))
        return file;
    for (int n = 1; n <= mostNumberedNames; ++n) {
        file.path = numberedName(path, n);
        const int fd = open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        file.error = fd < 0 ? errno : 0;
        if (file.error == EEXIST)
            continue;
        if (fd < 0)
            return file;
        writeAll(fd, bytes.data(), bytes.size(), file.error);
        if (close(fd) != 0 && file.error == 0)
            file.error = errno;
        if (file.error != 0)
            unlink(file.path.c_str());
        return file;
    }
    return file;
}
