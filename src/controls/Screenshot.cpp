// The T key: the picture the window shows (the post-processed output, or
// the split, magnified or intermediate view), at the window size, saved as a
// time-stamped PNG.
#include "controls/Controls.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "app/Activity.h"
#include "app/OutputFile.h"
#include "app/stuff.h"
#include "compare/GLManager.h"
#include "text/MessageOverlay.h"

// The name of the n-th capture at a time stamp.
static std::string captureName(const char* timeStamp, int n)
{
    return n == 1 ? formatString("ss_%s.png", timeStamp) : formatString("ss_%s_%d.png", timeStamp, n);
}

// Creates a new hidden temporary file for the capture and writes the bytes
// into it whole. Its name, or empty with errno telling why.
static std::string writeTemporaryCapture(const std::string& png, const char* timeStamp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = formatString(".jaglens-capture-%s-%d%s.tmp", timeStamp, int(getpid()),
                                              attempt ? formatString("-%d", attempt).c_str() : "");
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return std::string();
        int error = 0;
        writeAll(fd, png.data(), png.size(), error);
        if (close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0)
            return name;
        unlink(name.c_str());
        errno = error;
        return std::string();
    }
    errno = EEXIST;
    return std::string();
}

std::string storeCapture(const std::string& png, const char* timeStamp)
{
    const std::string first = captureName(timeStamp, 1);
    const std::string temporary = writeTemporaryCapture(png, timeStamp);
    if (temporary.empty()) {
        const int failure = errno;
        if (failure == ENOSPC || failure == EFBIG || failure == EDQUOT || failure == EIO)
            return formatString("Could not save screenshot as %s: %s", first.c_str(), std::strerror(failure));
        return formatString("Could not save screenshot: no file \"%s\" could be created.", first.c_str());
    }
    std::string outcome;
    for (int n = 1; outcome.empty(); ++n) {
        const std::string name = captureName(timeStamp, n);
        if (link(temporary.c_str(), name.c_str()) == 0)
            outcome = formatString("Saved screenshot as %s", name.c_str());
        else if (errno != EEXIST || n == 999)
            outcome = formatString("Could not save screenshot as %s: %s", name.c_str(), std::strerror(errno));
    }
    unlink(temporary.c_str());
    return outcome;
}

void takeScreenshot()
{
    const ActivityScope capturing("taking a screenshot");
    GLManager& m = *glManager;
    // The bindings the frame left are the ones it finds again, whatever happens here.
    GLint readFramebuffer = 0, drawFramebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);

    m.blitWindowPictureTo(m.screenshotBuffer->framebuffer);
    // Encoded before any file is touched: a file only ever receives a whole picture.
    const std::string png = m.screenshotBuffer->encodePNG(3);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));

    char timeStamp[32];
    time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    strftime(timeStamp, sizeof(timeStamp), "%Y-%m-%d_%H-%M-%S", &local);
    MessageOverlay::instance().post(png.empty() ? std::string("Could not save screenshot: the picture could not be "
                                                              "encoded as PNG (out of memory?).")
                                                : storeCapture(png, timeStamp));
}
