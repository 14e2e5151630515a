// The steps of the view keys: the split screen, its divider and its
// comparison configuration, the A/B blink, the magnifier, the intermediate
// views, the cost line, frame stepping and the overlay's visibility, with
// their help. Like the setting steps, each keeps its value in range and
// confirms itself on the message overlay.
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
    m.composer->keepComparisonBuffers();
}

void moveDivider(int dx)
{
    ViewComposer& c = *glManager->composer;
    c.views.divider = std::clamp(c.views.divider + dx, ViewOptions::narrowestHalf,
                                 c.windowWidth - ViewOptions::narrowestHalf);
    post(formatString("Split divider at %d px.", c.views.divider));
}

void toggleBlink()
{
    GLManager& m = *glManager;
    ViewComposer& c = *m.composer;
    c.views.blink = !c.views.blink;
    post(c.views.blink ? "A/B: the comparison configuration, " + c.comparisonSettings.shortName() + "."
                       : "A/B: the current configuration, " + m.settings().shortName() + ".");
    c.keepComparisonBuffers();
}

void storeComparison()
{
    GLManager& m = *glManager;
    m.composer->comparisonSettings = m.settings();
    post("Comparison configuration stored: " + m.composer->comparisonSettings.shortName());
    // Built afresh, with a history of its own; while neither the split nor
    // the blink shows it, the next switch to one builds it.
    if (m.composer->showsComparison())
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
    const std::vector<AAIntermediateImage> images = m.aaManager->intermediateImages();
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
    // What the colours stand for stays in the strip while the image is shown.
    post("Intermediate view: " + images[size_t(m.composer->views.intermediate - 1)].name);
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

static void stepAnimation(float frames, const char* direction, const char* step)
{
    GLManager& m = *glManager;
    if (m.animate) {
        post("Pause the animation (a) to step it frame by frame.");
        return;
    }
    m.animationTime += frames * GLManager::animationFrameStep;
    post(formatString("One frame %s (%s), animation time now %.2f.", direction, step, double(m.animationTime)));
}

void stepAnimationForward()
{
    stepAnimation(1.0f, "forward", "+1/60 s");
}

void stepAnimationBack()
{
    stepAnimation(-1.0f, "back", "-1/60 s");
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
    post("v: A/B blink, the whole window current or comparison | [/]: move the split's divider (Shift: 64 px)");
    post("z/Z: magnify 1x-2x-4x-8x / back | arrows: move the magnifier (Shift: 64 px) | f: GPU cost of the frame");
    post("i/I: next/previous intermediate image | .: next frame | ,: previous frame (paused) | o: hide/show messages");
}
