// The keyboard controls: the key callback, the bounded setting steps, the
// view keys, the help, the presets and the screenshot. All act on
// glManager; every step confirms itself on the message overlay.
#pragma once

#include <string>

#include "app/OutputFile.h"
#include "compare/ComparisonSettings.h"

struct GLFWwindow;

// GLFW key callback: only releases act; Shift at the release decrements.
void handleKey(GLFWwindow* window, int key, int scancode, int action, int mods);
// What handling a key is called in failure reports: "handling key Shift+S".
std::string keyActivity(int key, int mods);

void decrementSampleCount();
void incrementSampleCount();
// Their confirmations, formatted with the sample count after the step.
extern const char* const sampleCountDecrementedFormat;
extern const char* const sampleCountIncrementedFormat;
void incrementSampleShading();
void decrementSampleShading();
void decreaseScaleX();
void increaseScaleX();
void decreaseScaleY();
void increaseScaleY();
void toggleAlphaToCoverage();
void toggleAnimation();
void nextPPAAMode();
void previousPPAAMode();
void showHelp();
// The line that points from the help to the view keys' own. The help fills
// the overlay's six lines, so it follows once they have aged out.
extern const char* const viewHelpPointer;
// Posts viewHelpPointer when the last help's lines have aged out on the
// overlay, nothing when they were retired before; the frame calls it.
void followHelp();

// The view keys (ViewSteps.cpp).
void toggleSplitScreen();
// Moves the split's divider by that many window pixels, keeping both halves.
void moveDivider(int dx);
void storeComparison();
// The A/B blink: the whole window flips between the current and the comparison configuration.
void toggleBlink();
void nextMagnification();
void previousMagnification();
// Moves the magnifier's focus by that many window pixels, kept inside the picture.
void moveMagnifierFocus(int dx, int dy);
void nextIntermediateView();
void previousIntermediateView();
void toggleCostLine();
// One frame of 1/60 s of animation time forward or back, while the animation is paused.
void stepAnimationForward();
void stepAnimationBack();
void toggleOverlay();
void showViewHelp();

// Presets 1 to 8: neutral settings first, then the preset's own, then a rebuild.
void applyPreset(int n);
// Preset n as a value, for a driver offering maxSamples; a number outside
// 1 to 8 fails a runtime check.
struct Preset {
    ComparisonSettings settings;
    const char* confirmation;
};
Preset preset(int n, int maxSamples);

// Saves what the window shows as "ss_<local time>.png" (suffixed _2, _3 ...
// when that name is taken) and posts the outcome.
void takeScreenshot();
// The overlay line that tells how a capture was saved (GLRenderTexture::saveToPNG).
std::string captureOutcome(const NewFile& capture);
