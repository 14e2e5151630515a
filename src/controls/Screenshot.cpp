// The T key: the picture the window shows (the post-processed output, or
// the split, magnified or intermediate view), at the window size, saved as a
// time-stamped PNG.
#include "controls/Controls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "app/stuff.h"
#include "compare/GLManager.h"
#include "text/MessageOverlay.h"

ScreenshotFile claimScreenshotFile(const char* timeStamp)
{
    for (int suffix = 1; suffix < 1000; ++suffix) {
        std::string name = suffix == 1 ? formatString("ss_%s.png", timeStamp)
                                       : formatString("ss_%s_%d.png", timeStamp, suffix);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            return ScreenshotFile{name, fd};
        if (errno != EEXIST)
            break;
    }
    return ScreenshotFile{std::string(), -1};
}

// Writes the capture into a newly claimed file; returns the overlay line
// that tells how it went. A file that could not be written whole is removed.
static std::string saveCapture(GLRenderTexture* capture, const char* timeStamp)
{
    const ScreenshotFile file = claimScreenshotFile(timeStamp);
    if (file.descriptor < 0)
        return formatString("Could not save screenshot: no file \"ss_%s.png\" could be created.", timeStamp);
    bool saved = capture->saveToPNG(file.descriptor, 3);
    int failure = errno;
    if (close(file.descriptor) != 0 && saved) {
        saved = false;
        failure = errno;
    }
    if (saved)
        return formatString("Saved screenshot as %s", file.name.c_str());
    std::remove(file.name.c_str());
    return formatString("Could not save screenshot as %s: %s", file.name.c_str(), std::strerror(failure));
}

void takeScreenshot()
{
    GLManager& m = *glManager;
    // The bindings the frame left are the ones it finds again, whatever happens here.
    GLint readFramebuffer = 0, drawFramebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);

    m.blitWindowPictureTo(m.screenshotBuffer->framebuffer);

    char timeStamp[32];
    time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    strftime(timeStamp, sizeof(timeStamp), "%Y-%m-%d_%H-%M-%S", &local);

    const std::string outcome = saveCapture(m.screenshotBuffer, timeStamp);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
    MessageOverlay::instance().post(outcome);
}
