/*
 * Both runPass overloads share the input binding and the drawing; only the single-texture one can
 * clear its target first.
 */
#include "ppaa/PostProcessPass.h"

#include "ppaa/FullscreenQuad.h"

// Binds the inputs on units 0, 1, ...; unit 0 is active again afterwards.
static void bindInputs(std::initializer_list<GLRenderTexture*> inputs)
{
    int unit = 0;
    for (GLRenderTexture* input : inputs)
        input->bindTexture(unit++);
}

static void drawWith(GLFragmentProgram* program)
{
    if (program)
        program->bind();
    drawFullscreenQuad();
    if (program)
        program->unbind();
}

void runPass(GLFragmentProgram* program, GLRenderTexture* target,
             std::initializer_list<GLRenderTexture*> inputs, PassTargetStart start)
{
    target->makeCurrent();
    // The clear has to follow makeCurrent() to reach this target, and precede the draw. It leaves
    // the GL clear colour at zero, so code that clears to another colour must set it again.
    if (start == clearToZero) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    bindInputs(inputs);
    drawWith(program);
    target->release();
}

void runPass(GLFragmentProgram* program, GLMultiRenderTexture* target,
             std::initializer_list<GLRenderTexture*> inputs)
{
    target->makeCurrent();
    bindInputs(inputs);
    drawWith(program);
    target->release();
}
