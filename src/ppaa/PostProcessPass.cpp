/*
 * Draws a full-screen quad into a target with the given inputs bound, the one step the chains'
 * ordinary passes share. Each pass makes its target current, draws and releases it again, so
 * passes can be run one after another.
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

// Zeroes the colour of the framebuffer that is current.
static void clearToZeroHere()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

static void drawWith(GLFragmentProgram* program)
{
    // A null program leaves the fixed-function stage to draw the quad, as the plain copy of mode
    // None does.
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
    // Clears only once the target is current, since glClear acts on the bound framebuffer.
    if (start == clearToZero)
        clearToZeroHere();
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

GLRenderTexture* newPassTarget(int width, int height)
{
    // The caller owns the result and must delete it.
    return new GLRenderTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
}

void clearTarget(GLRenderTexture* target)
{
    target->makeCurrent();
    clearToZeroHere();
    target->release();
}
