// The T key: the picture the window shows (the post-processed output, or
// the split, magnified or intermediate view), at the window size, saved as a
// time-stamped PNG.
#include "controls/Controls.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "app/Activity.h"
#include "app/stuff.h"
#include "compare/GLManager.h"
#include "text/MessageOverlay.h"

std::string captureOutcome(const NewFile& capture)
{
    const char* name = capture.path.c_str();
    switch (capture.error) {
    case 0:
        return formatString("Saved screenshot as %s", name);
    case ENOMEM:
        return "Could not save screenshot: the picture could not be encoded as PNG (out of memory?).";
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EIO:
    case EEXIST:
        return formatString("Could not save screenshot as %s: %s", name, std::strerror(capture.error));
    default:
        return formatString("Could not save screenshot: no file \"%s\" could be created.", name);
    }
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

    char timeStamp[32];
    time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    strftime(timeStamp, sizeof(timeStamp), "%Y-%m-%d_%H-%M-%S", &local);
    const NewFile capture = m.screenshotBuffer->saveToPNG(formatString("ss_%s.png", timeStamp).c_str(), 3);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
    MessageOverlay::instance().post(captureOutcome(capture));
}
