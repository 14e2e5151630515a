// The steps of the view keys: the split screen and its comparison
// configuration, the magnifier, the intermediate views, the cost line,
// frame stepping and the overlay's visibility, with their help. Like the
// setting steps, each keeps its value in range and confirms itself on the
// message overlay.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "controls/Controls.h"

#include <algorithm>

#include "app/Timer.h"
#include "app/stuff.h"
#include "compare/GLManager.h"
#include "text/MessageOverlay.h"

static void post(const std::string& text)
{
    MessageOverlay::instance().post(text);
}

void toggleSplitScreen()
{
    GLManager& m = *glManager;
    m.composer->views.split = !m.composer->views.split;
    post(formatString("Split screen %s.", m.composer->views.split ? "enabled" : "disabled"));
    if (m.composer->views.split)
        m.composer->buildComparison();
    else
        m.composer->deleteComparison();
}

void storeComparison()
{
    GLManager& m = *glManager;
    m.composer->comparisonSettings = m.settings();
    post("Comparison configuration stored: " + m.composer->comparisonSettings.shortName());
    // Built afresh, with a history of its own; while the split is off the
    // next switch to it builds it.
    if (m.composer->views.split)
        m.composer->buildComparison();
}

static const int magnifications[] = {1, 2, 4, 8};
static const int magnificationCount = int(std::size(magnifications));

static void stepMagnification(int direction)
{
    int& magnification = glManager->composer->views.magnification;
    const int* found = std::find(magnifications, magnifications + magnificationCount, magnification);
    RUNTIME_ASSERT(found != magnifications + magnificationCount, "Unknown magnification " << magnification);
    const int index = int(found - magnifications);
    magnification = magnifications[(index + direction + magnificationCount) % magnificationCount];
    post(formatString("Magnification %dx.", magnification));
}

void nextMagnification()
{
    stepMagnification(+1);
}

void previousMagnification()
{
    stepMagnification(-1);
}

void moveMagnifierFocus(int dx, int dy)
{
    GLManager& m = *glManager;
    m.composer->views.focusX = std::clamp(m.composer->views.focusX + dx, 0, m.windowWidth - 1);
    m.composer->views.focusY = std::clamp(m.composer->views.focusY + dy, 0, m.windowHeight - 1);
    post(formatString("Magnifier focus at %d, %d.", m.composer->views.focusX, m.composer->views.focusY));
}

static void stepIntermediateView(int direction)
{
    GLManager& m = *glManager;
    const PPAAMode mode = m.aaManager->mode;
    const std::vector<AAIntermediateImage> images = m.intermediateImages();
    if (images.empty()) {
        post(formatString("PPAA mode %s has no intermediate images.", ppaaModeNames[mode]));
        return;
    }
    // The picture, then each image in turn; a view chosen in another mode starts again.
    const int views = int(images.size()) + 1;
    const int shown = m.composer->views.intermediateMode == mode ? m.composer->views.intermediate : 0;
    RUNTIME_ASSERT(shown >= 0 && shown < views, "Unknown intermediate view " << shown << " of " << ppaaModeNames[mode]);
    m.composer->views.intermediate = (shown + direction + views) % views;
    m.composer->views.intermediateMode = mode;
    if (m.composer->views.intermediate == 0) {
        post("Intermediate view off: the picture.");
        return;
    }
    const AAIntermediateImage& image = images[size_t(m.composer->views.intermediate - 1)];
    post("Intermediate view: " + image.name);
    for (int channel : image.decoding->shownChannels())
        post(formatString("%s: %s", channelColourName(*image.decoding, channel),
                          image.decoding->channels[channel].meaning));
}

void nextIntermediateView()
{
    stepIntermediateView(+1);
}

void previousIntermediateView()
{
    stepIntermediateView(-1);
}

void toggleCostLine()
{
    glManager->composer->views.cost = !glManager->composer->views.cost;
    post(formatString("On-screen cost %s.", glManager->composer->views.cost ? "enabled" : "disabled"));
}

static void stepAnimation(float frames, const char* direction)
{
    GLManager& m = *glManager;
    if (m.animate) {
        post("Pause the animation (a) to step it frame by frame.");
        return;
    }
    m.animationTime += frames * GLManager::animationFrameStep;
    post(formatString("One frame %s, animation time now %.2f.", direction, double(m.animationTime)));
}

void stepAnimationForward()
{
    stepAnimation(1.0f, "forward");
}

void stepAnimationBack()
{
    stepAnimation(-1.0f, "back");
}

void toggleOverlay()
{
    glManager->composer->views.overlayHidden = !glManager->composer->views.overlayHidden;
    // Posted either way: hidden, it shows once the overlay is back.
    post(formatString("Message overlay %s.", glManager->composer->views.overlayHidden ? "hidden" : "shown"));
}

void showViewHelp()
{
    post("View controls: (press k to repeat this message)");
    post("x: split screen (left current, right comparison) | b: store the current configuration as comparison");
    post("z/Z: magnify 1x-2x-4x-8x / back | arrows: move the magnifier (with Shift by 64 pixels)");
    post("i/I: next/previous intermediate image (mode, then TAA) | f: GPU cost | j: temporal AA");
    post(".: next frame | ,: previous frame (animation paused) | o: hide/show these messages");
}
