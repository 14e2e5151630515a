/*
 * Turns released keys into calls of the step functions and carries the help in two parts.
 * handleKey names the work for failure reports, sends the digits to the presets and picks the rest
 * in a switch, where Shift chooses the reverse step or a longer move. showHelp and followHelp
 * share helpEnd: the first records where its lines end among the overlay's messages, the second,
 * called by the frame, waits for the last of them to age and then posts the pointer once.
 */
#include "controls/Controls.h"

#include <GLFW/glfw3.h>

#include "app/Activity.h"
#include "text/MessageOverlay.h"

void handleKey(GLFWwindow*, int key, int, int action, int mods)
{
    // Presses and GLFW's repeats end here, so a key held down makes a single step, when it comes
    // up.
    if (action != GLFW_RELEASE)
        return;
    const ActivityScope activity(keyActivity(key, mods));
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    // The digit codes are consecutive, so GLFW_KEY_3 (51) less GLFW_KEY_0 (48) gives preset 3.
    // Shift makes no difference here; 0 and 9 reach the switch's default and do nothing.
    if (key >= GLFW_KEY_1 && key <= GLFW_KEY_8) {
        applyPreset(key - GLFW_KEY_0);
        return;
    }
    // The magnifier's focus and the split's divider move by 8 pixels, by 64 with Shift.
    const int pixelStep = shift ? 64 : 8;
    switch (key) {
    case GLFW_KEY_A: toggleAnimation(); break;
    case GLFW_KEY_C: toggleAlphaToCoverage(); break;
    case GLFW_KEY_D: shift ? decrementSampleShading() : incrementSampleShading(); break;
    case GLFW_KEY_E: shift ? decreaseScaleY() : increaseScaleY(); break;
    case GLFW_KEY_H: showHelp(); break;
    case GLFW_KEY_P: shift ? previousPPAAMode() : nextPPAAMode(); break;
    case GLFW_KEY_S: shift ? decrementSampleCount() : incrementSampleCount(); break;
    case GLFW_KEY_T: takeScreenshot(); break;
    case GLFW_KEY_W: shift ? decreaseScaleX() : increaseScaleX(); break;
    // The view keys.
    case GLFW_KEY_B: storeComparison(); break;
    case GLFW_KEY_F: toggleCostLine(); break;
    case GLFW_KEY_I: shift ? previousIntermediateView() : nextIntermediateView(); break;
    case GLFW_KEY_K: showViewHelp(); break;
    case GLFW_KEY_O: toggleOverlay(); break;
    case GLFW_KEY_V: toggleBlink(); break;
    case GLFW_KEY_X: toggleSplitScreen(); break;
    case GLFW_KEY_Z: shift ? previousMagnification() : nextMagnification(); break;
    case GLFW_KEY_LEFT: moveMagnifierFocus(-pixelStep, 0); break;
    case GLFW_KEY_RIGHT: moveMagnifierFocus(pixelStep, 0); break;
    // The focus counts y from the top, so up is the negative step.
    case GLFW_KEY_UP: moveMagnifierFocus(0, -pixelStep); break;
    case GLFW_KEY_DOWN: moveMagnifierFocus(0, pixelStep); break;
    case GLFW_KEY_LEFT_BRACKET: moveDivider(-pixelStep); break;
    case GLFW_KEY_RIGHT_BRACKET: moveDivider(pixelStep); break;
    case GLFW_KEY_PERIOD: stepAnimationForward(); break;
    case GLFW_KEY_COMMA: stepAnimationBack(); break;
    default: break;
    }
}

// The overlay's message count right after the last help; 0 once followHelp has pointed on.
static size_t helpEnd = 0;

void showHelp()
{
    MessageOverlay& overlay = MessageOverlay::instance();
    overlay.post("Controls: (press h to repeat this message)");
    overlay.post("s/S: increment/decrement multisample count | a: toggle animation | c: toggle alpha-to-coverage");
    overlay.post("d/D: increment/decrement sample shading (supersampling) | t: take screenshot");
    overlay.post("w/W//e/E: increment/decrement horizontal//vertical resolution scale (up/downscaling)");
    overlay.post("p/P: increment/decrement PPAA mode (none-fxaa-smaa-pxaa-tpxaa)");
    overlay.post("1-8: presets (noAA, 4xMSAA, 2x2OGSSAA, 4xSGSSAA, FXAA, SMAA, 1.5x1.5OGSSAA+SMAA, best)");
    // Read after the last post, so that messages[helpEnd - 1] is the presets line.
    helpEnd = overlay.messages.size();
}

const char* const viewHelpPointer =
    "k: the view controls (split screen, A/B blink, magnifier, intermediate images, cost, frame steps)";

void followHelp()
{
    MessageOverlay& overlay = MessageOverlay::instance();
    if (helpEnd == 0)
        return;
    // Keeps the index below in range: with fewer messages than the help left, the wait is dropped.
    if (helpEnd > overlay.messages.size()) {
        helpEnd = 0;
        return;
    }
    // The help's last line stands for all six: posted last, it ages out last.
    if (overlay.messages[helpEnd - 1].timer.elapsedMicroseconds() <= MessageOverlay::lifetimeMicroseconds) {
        // Lines retired before their time: the help was put aside, and so is the pointer.
        if (overlay.firstVisible >= helpEnd)
            helpEnd = 0;
        return;
    }
    helpEnd = 0;
    overlay.post(viewHelpPointer);
}
