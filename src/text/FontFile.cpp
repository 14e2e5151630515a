#define RUNTIME_CHECK_SOURCE "TextRenderer"
#include "text/FontFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Timer.h"

namespace {

// Closes the descriptor however the read ends, failed checks included.
struct OpenFile {
    int descriptor;
    ~OpenFile() { close(descriptor); }
};

}  // namespace

std::vector<unsigned char> readFontFile(const char* fileName, size_t maxBytes)
{
    // Non-blocking, so that a FIFO in the font's place is refused instead of waited on.
    const int descriptor = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    RUNTIME_ASSERT(descriptor >= 0,
                   "Could not open font file \"" << fileName << "\": " << std::strerror(openError) << ".");
    OpenFile file{descriptor};

    struct stat status;
    const bool statusRead = fstat(file.descriptor, &status) == 0;
    const int statusError = errno;
    RUNTIME_ASSERT(statusRead, "Could not read font file \"" << fileName << "\": " << std::strerror(statusError) << ".");
    RUNTIME_ASSERT(S_ISREG(status.st_mode), "Font file \"" << fileName << "\" is not a regular file.");

    // One byte more than allowed tells a file that is too large, whatever its size said.
    std::vector<unsigned char> buffer(maxBytes + 1);
    size_t bytesRead = 0;
    while (bytesRead < buffer.size()) {
        const ssize_t count = read(file.descriptor, buffer.data() + bytesRead, buffer.size() - bytesRead);
        const int readError = errno;
        if (count < 0 && readError == EINTR)
            continue;
        RUNTIME_ASSERT(count >= 0, "Could not read font file \"" << fileName << "\": " << std::strerror(readError) << ".");
        if (count == 0)
            break;
        bytesRead += size_t(count);
    }
    RUNTIME_ASSERT(bytesRead <= maxBytes, "Font file \"" << fileName << "\" is larger than " << maxBytes << " bytes.");
    return std::vector<unsigned char>(buffer.begin(), buffer.begin() + bytesRead);
}
