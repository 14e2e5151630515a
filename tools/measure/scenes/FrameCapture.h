// Rendering one frame of the viewer at a chosen animation time and taking
// the picture the measurements compare.
#pragma once

#include "gl/RGBAImage.h"
#include "compare/GLManager.h"

// Animation time between two frames of a sequence: one frame at 60 Hz, as
// the viewer's frame stepping takes it.
const float frameStep = GLManager::animationFrameStep;

// Freezes the animation at the time and empties the message overlay, whose
// lines would differ between configurations.
void prepareFrame(GLManager& manager, float time);

// The picture the window shows, as the viewer's screenshot takes it: the
// output brought to 800 x 600 by the viewer's window blit.
RGBAImage captureWindowPicture(GLManager& manager);

// The resolved frame box-filtered down to the window size: the reference picture.
RGBAImage captureReferencePicture(GLManager& manager);

