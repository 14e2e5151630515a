// The quad every post-process pass draws: positions over [-1, 1]^2 through
// the fixed-function stage, texture coordinate set 0 running 0 to 1.
#pragma once

void drawFullscreenQuad();
