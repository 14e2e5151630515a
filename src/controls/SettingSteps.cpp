// The bounded steps on the comparison settings. Each clamps, posts its
// confirmation, and rebuilds the buffers where the step changes their size
// or sample count, also when the value sat at its bound.
#include "controls/Controls.h"

#include <algorithm>

#include "app/stuff.h"
#include "compare/GLManager.h"
#include "text/MessageOverlay.h"

static void post(const std::string& text)
{
    MessageOverlay::instance().post(text);
}

// A const at namespace scope is local to its source file by default; the extern declarations in
// Controls.h make both formats visible elsewhere. Each takes one int.
const char* const sampleCountDecrementedFormat = "Sample count decremented, now %d.";
const char* const sampleCountIncrementedFormat = "Sample count incremented, now %d.";

void decrementSampleCount()
{
    // Integer halving takes 1 to 0, which the lower bound lifts back to 1; an odd count rounds
    // down, as 3 to 1.
    glManager->sampleCount = std::max(glManager->sampleCount / 2, 1);
    post(formatString(sampleCountDecrementedFormat, glManager->sampleCount));
    glManager->createBuffers();
}

void incrementSampleCount()
{
    // The cap can shorten the last step: with a maxSamples of 6, 4 goes to 6 and not to 8.
    glManager->sampleCount = std::min(glManager->sampleCount * 2, glManager->maxSamples);
    post(formatString(sampleCountIncrementedFormat, glManager->sampleCount));
    glManager->createBuffers();
}

void incrementSampleShading()
{
    // Quarters are exact in a float, so four steps from 0 reach exactly 1.0 and a fifth stays
    // there.
    glManager->sampleShading = std::min(glManager->sampleShading + 0.25f, 1.0f);
    post(formatString("Sample shading incremented, now %3.2f.", double(glManager->sampleShading)));
}

void decrementSampleShading()
{
    glManager->sampleShading = std::max(glManager->sampleShading - 0.25f, 0.0f);
    post(formatString("Sample shading decremented, now %3.2f.", double(glManager->sampleShading)));
}

void decreaseScaleX()
{
    // The lower bound keeps the scale above zero: 1.0 goes to 0.5, and the next step, which would
    // give 0, leaves it at 0.5.
    glManager->scaleX = std::max(glManager->scaleX - 0.5f, 0.5f);
    post(formatString("Horizontal resolution scale decreased, now %3.2f.", double(glManager->scaleX)));
    glManager->createBuffers();
}

void increaseScaleX()
{
    glManager->scaleX = std::min(glManager->scaleX + 0.5f, 2.0f);
    post(formatString("Horizontal resolution scale increased, now %3.2f.", double(glManager->scaleX)));
    glManager->createBuffers();
}

void decreaseScaleY()
{
    glManager->scaleY = std::max(glManager->scaleY - 0.5f, 0.5f);
    post(formatString("Vertical resolution scale decreased, now %3.2f.", double(glManager->scaleY)));
    glManager->createBuffers();
}

void increaseScaleY()
{
    // Separate from scaleX, so the axes may differ, as 2.0 across and 0.5 down.
    glManager->scaleY = std::min(glManager->scaleY + 0.5f, 2.0f);
    post(formatString("Vertical resolution scale increased, now %3.2f.", double(glManager->scaleY)));
    glManager->createBuffers();
}

void toggleAlphaToCoverage()
{
    glManager->alphaToCoverage = !glManager->alphaToCoverage;
    post(formatString("Alpha to coverage %s.", glManager->alphaToCoverage ? "enabled" : "disabled"));
}

void toggleAnimation()
{
    // Flipped first: the message and the timer's test below both read the new state.
    glManager->animate = !glManager->animate;
    post(formatString("Animation %s.", glManager->animate ? "started" : "stopped"));
    // A stopped timer makes the next animated frame add nothing for the pause.
    if (!glManager->animate)
        glManager->animationTimer.stop();
}

void toggleTemporalAA()
{
    glManager->setTemporalAA(!glManager->temporalAA);
    post(formatString("Temporal anti-aliasing %s.", glManager->temporalAA ? "enabled" : "disabled"));
}

void nextPPAAMode()
{
    // A reference, so the assignment below changes the AAManager's own mode.
    PPAAMode& mode = glManager->aaManager->mode;
    mode = (mode + 1) % PPAA_MODE_COUNT;
    post(formatString("Activate PPAA mode: %s", ppaaModeNames[mode]));
}

void previousPPAAMode()
{
    PPAAMode& mode = glManager->aaManager->mode;
    // Adding the count first keeps the dividend from going negative: from mode 0, -1 %
    // PPAA_MODE_COUNT would stay -1 and index before ppaaModeNames, while this gives
    // PPAA_MODE_COUNT - 1, the last mode.
    mode = (mode + PPAA_MODE_COUNT - 1) % PPAA_MODE_COUNT;
    post(formatString("Activate PPAA mode: %s", ppaaModeNames[mode]));
}
