#include "measure/report/TextStamps.h"

#include <algorithm>

#include "app/Timer.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/FullscreenQuad.h"
#include "text/MessageOverlay.h"
#include "text/TextRenderer.h"

// The text space is two units per pixel only at the window size, so the
// texts are drawn into window-sized pictures, one per line.
static const int pictureWidth = 800, pictureHeight = 600;
static const int linesPerPicture = pictureHeight / stampHeight;
static const int margin = 6;           // pixels left of the pen and right of the last lit column
static const int baselineOffset = 20;  // from the top of the line

static bool lit(const RGBAImage& picture, int x, int y) { return picture.at(x, y)[0] != sheetColour.r; }

std::string shortenedText(const std::string& text, size_t length)
{
    if (text.size() <= length)
        return text;
    const size_t kept = length - 3;
    return text.substr(0, kept - kept / 2) + "..." + text.substr(text.size() - kept / 2);
}

std::vector<RGBAImage> renderTextStamps(const std::vector<std::string>& texts)
{
    // The text space is the viewer's window; a picture run builds no
    // GLManager, which would have set it.
    MessageOverlay& overlay = MessageOverlay::instance();
    overlay.screenWidth = pictureWidth;
    overlay.screenHeight = pictureHeight;
    std::vector<RGBAImage> stamps;
    GLRenderTexture target(pictureWidth, pictureHeight, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    for (size_t first = 0; first < texts.size(); first += linesPerPicture) {
        const size_t count = std::min(texts.size() - first, size_t(linesPerPicture));
        // Text wants the same 2D state as a post-process pass, drawn into the target.
        setPostProcessState(pictureWidth, pictureHeight);
        target.makeCurrent();
        glClearColor(sheetColour.r / 255.0f, sheetColour.g / 255.0f, sheetColour.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (size_t line = 0; line < count; ++line)
            drawText(texts[first + line].c_str(), 2.0f * margin,
                     2.0f * float(stampHeight * int(line) + baselineOffset));
        target.release();
        RUNTIME_GL_ASSERT("Drawing text for the report failed");
        const RGBAImage picture = RGBAImage::readBack(target);

        for (size_t line = 0; line < count; ++line) {
            const int bottom = pictureHeight - stampHeight * (int(line) + 1);
            int right = 0;
            for (int y = bottom; y < bottom + stampHeight; ++y)
                for (int x = right; x < pictureWidth; ++x)
                    if (lit(picture, x, y))
                        right = x + 1;
            RUNTIME_ASSERT(right < pictureWidth - margin,
                           "The text \"" << texts[first + line] << "\" is too wide for a picture line");
            stamps.push_back(cutOut(picture, 0, bottom, right + margin, stampHeight, 1));
        }
    }
    return stamps;
}
