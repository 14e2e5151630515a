/*
 * Checks how GLMultiRenderTexture sets up two colour textures on one framebuffer and how it
 * borrows and returns GL state. The tests read that state back through glGet calls after
 * construction, makeCurrent, release and bindTexture, and one draws with a shader that writes both
 * outputs. makeCurrent saves the viewport and sets its own, and release restores it, so the two
 * belong together as a pair. All tests share one GL context, so those that bind a framebuffer or
 * switch texture units put the defaults back.
 */
#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "gl/GLFragmentProgram.h"
#include "gl/GLMultiRenderTexture.h"
#include "support/GLTestContext.h"

using check_reports::conditionReport;
using check_reports::expectReportEverywhere;
using check_reports::lineOfCheck;
using check_reports::runFailingCheck;

namespace {

using Viewport = std::array<GLint, 4>;

// Returned as an array so that all four numbers are compared at once and printed when they differ.
Viewport viewport()
{
    Viewport v;
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The caller owns the result; the tests hand it to a unique_ptr at once.
GLMultiRenderTexture* newPair(int width, int height)
{
    return new GLMultiRenderTexture(width, height, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
}

// RGBA8 texels of a 2D texture, row 0 first.
std::vector<uint8_t> texels(GLuint texture, int width, int height)
{
    // Four bytes per texel, so rows are multiples of four bytes and GL's default pack alignment
    // adds no padding. The texture stays bound to the active unit afterwards.
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

}  // namespace

TEST(GLMultiRenderTexture, constructionLeavesFramebufferZeroAndTheViewportUnchanged)
{
    // Values unlike 0, 0, 64, 32, so a constructor that set its own viewport would be noticed.
    glViewport(5, 6, 70, 80);
    std::unique_ptr<GLMultiRenderTexture> pair(newPair(64, 32));
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(viewport(), (Viewport{5, 6, 70, 80}));
    EXPECT_FALSE(pair->bound);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GLMultiRenderTexture, twoTexturesAreColourAttachmentsZeroAndOne)
{
    std::unique_ptr<GLMultiRenderTexture> pair(newPair(64, 32));
    // Attachment queries go to the bound framebuffer, and construction leaves 0 bound, so the
    // pair's own has to be bound here.
    glBindFramebuffer(GL_FRAMEBUFFER, pair->framebuffer);
    const GLenum points[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
    GLint names[3] = {-1, -1, -1}, types[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, points[i], GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &types[i]);
        // The name is asked for only where something is attached. The third point should be empty,
        // so its name stays at -1 and only its type is checked.
        if (types[i] != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, points[i], GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                                  &names[i]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(GLuint(names[0]), pair->textures[0]);
    EXPECT_EQ(GLuint(names[1]), pair->textures[1]);
    EXPECT_NE(pair->textures[0], pair->textures[1]);
    EXPECT_EQ(types[2], GL_NONE);

    glBindTexture(GL_TEXTURE_2D, pair->textures[1]);
    GLint filter = 0, wrap = 0, width = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(width, 64);
}

TEST(GLMultiRenderTexture, makeCurrentSetsItsSizeAndEnablesExactlyDrawBuffersZeroAndOne)
{
    std::unique_ptr<GLMultiRenderTexture> pair(newPair(64, 32));
    glViewport(10, 20, 300, 200);
    pair->makeCurrent();
    EXPECT_TRUE(pair->bound);
    EXPECT_EQ(GLuint(integer(GL_FRAMEBUFFER_BINDING)), pair->framebuffer);
    EXPECT_EQ(viewport(), (Viewport{0, 0, 64, 32}));
    EXPECT_EQ(integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(integer(GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT1);
    // A third enabled draw buffer would have no texture behind it, so it must be off.
    EXPECT_EQ(integer(GL_DRAW_BUFFER2), GL_NONE);

    pair->release();
    EXPECT_FALSE(pair->bound);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(viewport(), (Viewport{10, 20, 300, 200}));
}

TEST(GLMultiRenderTexture, secondMakeCurrentKeepsTheViewportSavedByTheFirst)
{
    std::unique_ptr<GLMultiRenderTexture> pair(newPair(64, 32));
    glViewport(10, 20, 300, 200);
    pair->makeCurrent();
    // Changes the viewport between the two calls to tell the possible outcomes apart: a second
    // call that set the size again would give 0, 0, 64, 32 below, and one that saved again would
    // make release restore 1, 2, 3, 4.
    glViewport(1, 2, 3, 4);
    pair->makeCurrent();
    EXPECT_EQ(viewport(), (Viewport{1, 2, 3, 4}));
    pair->release();
    EXPECT_EQ(viewport(), (Viewport{10, 20, 300, 200}));
}

TEST(GLMultiRenderTexture, releaseWhenNotCurrentChangesNothing)
{
    std::unique_ptr<GLMultiRenderTexture> pair(newPair(64, 32));
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    glViewport(7, 8, 9, 10);
    // The pair was never made current, so release must neither bind framebuffer 0 nor restore a
    // viewport it never saved.
    pair->release();
    EXPECT_EQ(GLuint(integer(GL_FRAMEBUFFER_BINDING)), other);
    EXPECT_EQ(viewport(), (Viewport{7, 8, 9, 10}));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &other);
}

TEST(GLMultiRenderTexture, onePassWritesBothTextures)
{
    testing_support::writeWholeFile("shaders/two_outputs.glsl",
                                    "void main() {\n"
                                    "    gl_FragData[0] = vec4(1.0, 0.0, 0.0, 1.0);\n"
                                    "    gl_FragData[1] = vec4(0.0, 0.0, 1.0, 1.0);\n"
                                    "}\n");
    // gl_FragData[0] goes to draw buffer 0 and gl_FragData[1] to draw buffer 1, so the first
    // texture should turn red and the second blue.
    GLFragmentProgram program("shaders/two_outputs.glsl", "");
    std::unique_ptr<GLMultiRenderTexture> pair(newPair(8, 4));
    testing_support::setPostProcessState(800, 600);
    glDisable(GL_TEXTURE_2D);

    // Comes after the post-process state is set, so that the quad is drawn with the pair's 8 by 4
    // viewport.
    pair->makeCurrent();
    program.bind();
    drawFullscreenQuad();
    GLFragmentProgram::unbind();
    pair->release();

    const std::vector<uint8_t> first = texels(pair->textures[0], 8, 4);
    const std::vector<uint8_t> second = texels(pair->textures[1], 8, 4);
    // 8 times 4 gives 32 texels. Offset 0 is red and offset 2 is blue, the two channels in which
    // the outputs differ.
    for (size_t texel = 0; texel < 32; ++texel) {
        EXPECT_EQ(first[texel * 4 + 0], 255);
        EXPECT_EQ(first[texel * 4 + 2], 0);
        EXPECT_EQ(second[texel * 4 + 0], 0);
        EXPECT_EQ(second[texel * 4 + 2], 255);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GLMultiRenderTexture, bindTextureOnAnotherUnitLeavesUnitZeroActive)
{
    std::unique_ptr<GLMultiRenderTexture> pair(newPair(8, 8));
    pair->bindTexture(1, 1);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // Texture bindings belong to a unit, so unit 1 has to be active while its binding is queried;
    // unit 0 is made active again afterwards.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), pair->textures[1]);
    glActiveTexture(GL_TEXTURE0);
    pair->bindTexture(0, 0);
    EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), pair->textures[0]);
}

TEST(GLMultiRenderTexture, incompleteFramebufferFailsAtMakeCurrent)
{
    // Construction succeeds even at size 0 by 0, because completeness is checked only when the
    // pair is made current.
    std::unique_ptr<GLMultiRenderTexture> empty(newPair(0, 0));
    const auto failed = runFailingCheck([&] { empty->makeCurrent(); });
    const char* condition = "glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE";
    expectReportEverywhere(failed, conditionReport("GLMultiRenderTexture",
                                                   lineOfCheck("gl/GLMultiRenderTexture.cpp", condition),
                                                   condition, "FB incomplete"));
    // The failed makeCurrent may leave its framebuffer bound, which would upset the tests that
    // follow.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
