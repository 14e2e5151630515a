// The T key: the picture the window shows (the post-processed output),
// scaled to the window size, saved as a time-stamped PNG.
#include "controls/Controls.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "app/stuff.h"
#include "compare/GLManager.h"
#include "text/MessageOverlay.h"

std::string claimScreenshotName(const char* timeStamp)
{
    for (int suffix = 1; suffix < 1000; ++suffix) {
        std::string name = suffix == 1 ? formatString("ss_%s.png", timeStamp)
                                       : formatString("ss_%s_%d.png", timeStamp, suffix);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    return std::string();
}

void takeScreenshot()
{
    GLManager& m = *glManager;
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, m.outputBuffer->framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, m.screenshotBuffer->framebuffer);
    glBlitFramebufferEXT(0, 0, m.bufferWidth, m.bufferHeight, 0, 0, m.windowWidth, m.windowHeight,
                         GL_COLOR_BUFFER_BIT, m.windowBlitFilter());

    char timeStamp[32];
    time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    strftime(timeStamp, sizeof(timeStamp), "%Y-%m-%d_%H-%M-%S", &local);

    std::string fileName = claimScreenshotName(timeStamp);
    if (fileName.empty()) {
        MessageOverlay::instance().post(
            formatString("Could not save screenshot: no file \"ss_%s.png\" could be created.", timeStamp));
        return;
    }
    if (m.screenshotBuffer->saveToPNG(fileName.c_str(), 3)) {
        MessageOverlay::instance().post(formatString("Saved screenshot as %s", fileName.c_str()));
    } else {
        std::remove(fileName.c_str());
        MessageOverlay::instance().post(formatString("Could not save screenshot as %s", fileName.c_str()));
    }
}
