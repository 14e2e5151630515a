// The quad every post-process pass draws: positions over [-1, 1]^2 through
// the fixed-function stage, texture coordinate set 0 running 0 to 1.
#pragma once

void drawFullscreenQuad();

// The GL state a post-process pass, and AAManager::apply, expects when run
// outside a frame: framebuffer 0, viewport (0, 0, width, height), matrices
// mapping [-1, 1]^2 onto it, no depth test, no program, texture unit 0 active
// with 2D texturing on, and a white current colour.
void setPostProcessState(int width, int height);
