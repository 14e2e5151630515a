// Rendering one frame of the viewer at a chosen animation time and taking
// the picture the measurements compare.
#pragma once

#include "gl/RGBAImage.h"
#include "compare/GLManager.h"

// Animation time between two frames of a sequence: 10 units per second at 60 Hz.
const float frameStep = 1.0f / 6.0f;

// Freezes the animation at the time and empties the message overlay, whose
// lines would differ between configurations.
void prepareFrame(GLManager& manager, float time);

// The picture the window shows: the output brought to 800 x 600 by the same
// blit as the viewer's, into the screenshot buffer.
RGBAImage captureWindowPicture(GLManager& manager);

// The resolved frame box-filtered down to the window size: the reference picture.
RGBAImage captureReferencePicture(GLManager& manager);

