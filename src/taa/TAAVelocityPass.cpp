// The velocity pass: the scenes drawn again, each fragment writing how many
// pixels its surface point moved since the previous frame. Cleared to zero,
// so the sky and whatever the pass does not draw stand still.
#include "taa/TAAStage.h"

void TAAStage::beginVelocity()
{
    velocityTarget->makeCurrent();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TAAStage::endVelocity()
{
    GLFragmentProgram::unbind();
    velocityTarget->release();
    glActiveTextureARB(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glActiveTextureARB(GL_TEXTURE0);
}
