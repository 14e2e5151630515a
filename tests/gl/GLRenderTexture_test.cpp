/*
 * Checks the texture, framebuffer and optional depth buffer that GLRenderTexture creates, and
 * which GL state its methods change. The parameterised tests construct targets with one and four
 * samples, with and without depth, and compare them with what GL reports; a second set runs
 * constructions that must fail and compares the full report. The single tests follow the bound
 * flag, by which makeCurrent and release decide whether to touch the framebuffer binding.
 * Everything runs on one shared GL context, so a binding or an unread GL error left by one test
 * can reach the next.
 */
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "gl/GLRenderTexture.h"
#include "support/GLTestContext.h"

using check_reports::conditionReport;
using check_reports::expectReportEverywhere;
using check_reports::glReport;
using check_reports::lineOfCheck;
using check_reports::runFailingCheck;

namespace {

GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Asks about the framebuffer bound to GL_FRAMEBUFFER, so the target under test must be bound
// first.
GLint attachment(GLenum point, GLenum parameter)
{
    GLint value = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, parameter, &value);
    return value;
}

// A framebuffer that is not any render texture's, to see what an operation binds.
GLuint otherFramebuffer()
{
    // Generated once and reused by all callers, so comparisons between two calls see the same
    // name.
    static GLuint framebuffer = 0;
    if (!framebuffer)
        glGenFramebuffers(1, &framebuffer);
    return framebuffer;
}

struct TargetCase {
    const char* name;
    // Exactly 1 gives an ordinary 2D texture; the other counts give a multisample one.
    int samples;
    bool depth;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class RenderTarget : public testing::TestWithParam<TargetCase> {};

}  // namespace

TEST_P(RenderTarget, hasTheTextureTargetSamplesAndDepthItWasAskedFor)
{
    const TargetCase& c = GetParam();
    // Starts from a foreign framebuffer, so that finding 0 bound later shows the constructor's
    // doing and not the starting state.
    glBindFramebuffer(GL_FRAMEBUFFER, otherFramebuffer());
    GLRenderTexture target(64, 32, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, c.samples, c.depth);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const bool single = c.samples == 1;
    const GLenum textureTarget = single ? GL_TEXTURE_2D : GL_TEXTURE_2D_MULTISAMPLE;
    EXPECT_EQ(target.target(), textureTarget);
    EXPECT_FALSE(target.bound);

    // What init leaves behind: framebuffer 0, unit 0 active with the texture, no renderbuffer.
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(GLuint(integer(single ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_2D_MULTISAMPLE)), target.texture);
    EXPECT_EQ(integer(GL_RENDERBUFFER_BINDING), 0);

    GLint width = 0, height = 0, samples = -1, format = 0;
    glGetTexLevelParameteriv(textureTarget, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(textureTarget, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(textureTarget, 0, GL_TEXTURE_SAMPLES, &samples);
    glGetTexLevelParameteriv(textureTarget, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    // GL reports 0 samples for an ordinary 2D texture, although 1 was asked for; the multisample
    // cases report 4.
    EXPECT_EQ(samples, single ? 0 : c.samples);
    EXPECT_EQ(format, GL_RGBA8);

    // Filter and wrap modes exist only for the ordinary texture, since multisample textures are
    // read by texel fetch and have no such state.
    if (single) {
        GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(minFilter, GL_NEAREST);
        EXPECT_EQ(magFilter, GL_NEAREST);
        EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    }

    // Bound for the attachment queries and the completeness check that follow; it is unbound again
    // at the end of the test.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(GLuint(attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)), target.texture);
    if (c.depth) {
        EXPECT_NE(target.depthBuffer, 0u);
        EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
        EXPECT_EQ(GLuint(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)), target.depthBuffer);
        GLint depthSamples = -1;
        glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &depthSamples);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // The depth buffer must have as many samples as the colour texture, or GL calls the
        // framebuffer incomplete.
        EXPECT_EQ(depthSamples, single ? 0 : c.samples);
    } else {
        // Without depth the name stays 0 and the attachment point stays empty.
        EXPECT_EQ(target.depthBuffer, 0u);
        EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(SampleCountsWithAndWithoutDepth, RenderTarget,
                         testing::Values(TargetCase{"singleSample", 1, false},
                                         TargetCase{"singleSampleWithDepth", 1, true},
                                         TargetCase{"fourSamples", 4, false},
                                         TargetCase{"fourSamplesWithDepth", 4, true}),
                         [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST(GLRenderTexture, makeCurrentBindsOnceAndReleaseOnlyUndoesItsOwnBinding)
{
    GLRenderTexture target(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);

    target.makeCurrent();
    EXPECT_TRUE(target.bound);
    EXPECT_EQ(GLuint(integer(GL_FRAMEBUFFER_BINDING)), target.framebuffer);

    // While bound, a second makeCurrent issues no bind.
    glBindFramebuffer(GL_FRAMEBUFFER, otherFramebuffer());
    target.makeCurrent();
    // The foreign framebuffer is still bound, so the second call went by the flag and not by GL's
    // actual binding.
    EXPECT_EQ(GLuint(integer(GL_FRAMEBUFFER_BINDING)), otherFramebuffer());

    // Release goes by the flag as well: it binds framebuffer 0 even though someone else's
    // framebuffer is bound at this moment.
    target.release();
    EXPECT_FALSE(target.bound);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);

    // Not bound: release leaves whatever is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, otherFramebuffer());
    target.release();
    EXPECT_EQ(GLuint(integer(GL_FRAMEBUFFER_BINDING)), otherFramebuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The viewport is the caller's business here, unlike with GLMultiRenderTexture, which sets and
// restores it. Code that draws into a target of another size has to call glViewport itself.
TEST(GLRenderTexture, makeCurrentLeavesTheViewportAlone)
{
    glViewport(3, 4, 50, 60);
    GLRenderTexture target(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    target.makeCurrent();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    target.release();
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
}

TEST(GLRenderTexture, bindTextureOnAnotherUnitLeavesUnitZeroActive)
{
    GLRenderTexture single(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    GLRenderTexture multi(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false);
    single.bindTexture(2);
    multi.bindTexture(3);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // Each unit holds its own bindings, and separate ones for 2D and multisample textures, so the
    // matching unit is made active before each query.
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), single.texture);
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D_MULTISAMPLE)), multi.texture);
    glActiveTexture(GL_TEXTURE0);
}

TEST(GLRenderTexture, drawsIntoItsTexture)
{
    GLRenderTexture target(4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    target.makeCurrent();
    glViewport(0, 0, 4, 4);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    target.release();
    const testing_support::Image image = testing_support::readTarget(&target);
    // The last texel in both directions, so a clear that reached only part of the target would
    // show.
    EXPECT_EQ(image.at(3, 3)[1], 255);
    EXPECT_EQ(image.at(3, 3)[0], 0);
}

TEST(GLRenderTexture, destructorDeletesEveryObject)
{
    // Four samples with depth, so that there is a texture, a renderbuffer and a framebuffer to
    // delete.
    auto* target = new GLRenderTexture(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, true);
    // The names are copied first, because the fields can't be read after the delete.
    const GLuint texture = target->texture, depth = target->depthBuffer, framebuffer = target->framebuffer;
    delete target;
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsRenderbuffer(depth));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
}

namespace {

// A construction that must fail and the whole report it has to produce. The construction is kept
// as a function so that it runs inside runFailingCheck and not while the cases are being listed.
struct FailureCase {
    const char* name;
    std::function<void()> construct;
    std::string expectedReport;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class RenderTargetFailure : public testing::TestWithParam<FailureCase> {};

const char* const source = "gl/GLRenderTexture.cpp";

std::string initializingReport(const char* errorText)
{
    // The report's line number is looked up by the message in the source, so moving the check
    // within its file doesn't break these tests.
    return glReport("GLRenderTexture", lineOfCheck(source, "Error initializing RenderTexture"), errorText,
                    "Error initializing RenderTexture");
}

}  // namespace

TEST_P(RenderTargetFailure, endsWithTheReportOfItsCheck)
{
    const FailureCase& c = GetParam();
    expectReportEverywhere(runFailingCheck(c.construct), c.expectedReport);
}

// The first three cases end in the same GL check and differ only in the error text: too many
// samples is an invalid operation, zero samples an invalid value. A 0 by 0 texture is legal in GL
// and raises no error, so that case gets as far as the completeness check, which the constructor
// makes itself.
INSTANTIATE_TEST_SUITE_P(
    Checks, RenderTargetFailure,
    testing::Values(
        FailureCase{"moreSamplesThanTheDriverHas",
                    [] { GLRenderTexture(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 64, false); },
                    initializingReport("invalid operation")},
        // Only exactly one sample is single-sample: zero takes the multisample path.
        FailureCase{"zeroSamples", [] { GLRenderTexture(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0, false); },
                    initializingReport("invalid value")},
        // A GL check reads the accumulated state, so it also reports an error nobody read before.
        FailureCase{"errorLeftByAnEarlierCall",
                    [] {
                        // 0xFFFF is not a capability GL accepts, so this leaves an invalid
                        // enumerant error waiting. The construction after it is valid by itself
                        // and fails only because its check finds that error.
                        glEnable(0xFFFF);
                        GLRenderTexture(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
                    },
                    initializingReport("invalid enumerant")},
        FailureCase{"emptyTargetIsIncomplete",
                    [] { GLRenderTexture(0, 0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false); },
                    conditionReport("GLRenderTexture", lineOfCheck(source, "\"Framebuffer incomplete\""), "false",
                                    "Framebuffer incomplete")}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });
