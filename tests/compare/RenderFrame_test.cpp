/*
 * Draws one frame in each post-process mode with a single GLManager and expects no GL error
 * afterwards.
 */
#include <gtest/gtest.h>

#include "compare/GLManager.h"
#include "support/GLTestContext.h"

TEST(Viewer, RendersAFrameInEveryMode)
{
    GLManager manager;
    glManager = &manager;
    for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
        manager.aaManager->mode = mode;
        manager.renderFrame();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glManager = nullptr;
}
