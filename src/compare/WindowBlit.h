// The one blit that brings a picture of any buffer size to the window's size:
// the frame's last step onto the window, the screenshot, the split screen's
// and magnifier's pictures and jaglens-measure's captures all use it, so a
// capture holds exactly what the window shows.
#pragma once

#include <GL/glew.h>

#include "gl/GLRenderTexture.h"

// A 1:1 copy is unfiltered; any change of size in either direction is linear.
GLenum windowBlitFilter(int width, int height, int windowWidth, int windowHeight);

// Blits the whole of source onto (0, 0, windowWidth, windowHeight) of the
// framebuffer target (0: the window). Leaves source bound for reading and
// target for drawing.
void blitToWindowSize(const GLRenderTexture& source, GLuint target, int windowWidth, int windowHeight);
