// One post-process pass, run the way every chain runs its passes: make the
// target current, bind each input texture on its unit (the first on unit 0,
// the next on unit 1, ...), draw the full-screen quad with the program
// current, then release the program and the target.
//
// The pass sets no viewport of its own: a GLRenderTexture target is drawn with
// the caller's (0, 0, W, H); a GLMultiRenderTexture target sets its own and
// restores the caller's on release. Texture filters belong to the textures
// and stay as the chain set them.
#pragma once

#include <initializer_list>

#include "gl/GLFragmentProgram.h"
#include "gl/GLMultiRenderTexture.h"
#include "gl/GLRenderTexture.h"

// Whether a pass starts on the target's old contents or on zero: passes
// that discard fragments leave the cleared value where they draw nothing.
enum PassTargetStart { keepContents, clearToZero };

// A null program draws with the fixed-function pipeline, the None copy.
void runPass(GLFragmentProgram* program, GLRenderTexture* target,
             std::initializer_list<GLRenderTexture*> inputs, PassTargetStart start = keepContents);
void runPass(GLFragmentProgram* program, GLMultiRenderTexture* target,
             std::initializer_list<GLRenderTexture*> inputs);

// A W x H single-sample RGBA8 target without depth, as every chain's
// intermediates are, with undefined contents.
GLRenderTexture* newPassTarget(int width, int height);
// Zeroes a target, for targets a pass may read before any pass wrote them.
void clearTarget(GLRenderTexture* target);
