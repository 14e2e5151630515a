/*
 * Builds small shaders with GLFragmentProgram on a live GL context and checks both what they draw
 * and how failures are reported. A typical test writes its shader under shaders/, constructs a
 * program from a prefix and that file, and then shades a 4 by 4 target and reads a pixel back, or
 * runs the constructor inside runFailingCheck and compares the report. The tests share the GL
 * context and the shader directory, and some reuse a file name with other contents, so they write
 * the file before building from it. The uniform tests capture standard output, because an unknown
 * uniform causes a warning and not a failure.
 */
#include <memory>
#include <ostream>
#include <string>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "support/GLTestContext.h"

using check_reports::conditionReport;
using check_reports::lineOfCheck;
using check_reports::runFailingCheck;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Without a #version line this compiles as GLSL 1.10, where gl_FragColor is the output. Full white
// reads back as 255, which the cleared target can't supply.
const char* const solidWhite = "void main() { gl_FragColor = vec4(1.0); }\n";

// The colour a program writes into every pixel of a small target.
testing_support::Image shadeWithProgram(GLFragmentProgram& program)
{
    testing_support::setPostProcessState(4, 4);
    glDisable(GL_TEXTURE_2D);
    GLRenderTexture target(4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    target.makeCurrent();
    // Cleared to zero in all channels, so a program that draws nothing reads back as 0 and can't
    // pass for one that drew a colour.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    program.bind();
    drawFullscreenQuad();
    GLFragmentProgram::unbind();
    // The target is released before it is read, which leaves framebuffer 0 bound for whatever the
    // test does next.
    target.release();
    return testing_support::readTarget(&target);
}

GLint currentProgram()
{
    // Starts at -1, which is no program name, so a failed query can't be mistaken for "no program
    // is current", which is 0.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

}  // namespace

TEST(GLFragmentProgram, emptyPrefixCompilesTheFileAlone)
{
    testing_support::writeWholeFile("shaders/white.glsl", solidWhite);
    GLFragmentProgram program("shaders/white.glsl", "");
    EXPECT_NE(program.program, 0u);
    EXPECT_NE(program.shader, 0u);
    EXPECT_EQ(shadeWithProgram(program).at(1, 1)[0], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GLFragmentProgram, prefixAndFileAreJoinedWithNothingBetween)
{
    // The prefix ends inside a number that the file's first line completes: 0.5 green.
    testing_support::writeWholeFile("shaders/join.glsl",
                                    "5;\nvoid main() { gl_FragColor = vec4(0.0, green, 0.0, 1.0); }\n");
    // The compiler sees "const float green = 0.5;". In eight bits 0.5 is 127.5, so either
    // rounding, 127 or 128, is accepted below.
    GLFragmentProgram joined("shaders/join.glsl", "const float green = 0.");
    const testing_support::Image shaded = shadeWithProgram(joined);
    EXPECT_EQ(shaded.at(2, 2)[0], 0);
    EXPECT_NEAR(shaded.at(2, 2)[1], 128, 1);
}

TEST(GLFragmentProgram, prefixWithoutLineBreakRunsIntoTheFirstLine)
{
    // "//" comments out the file's first line, which does not compile on its own.
    const std::string file = std::string("this line is not GLSL\n") + solidWhite;
    testing_support::writeWholeFile("shaders/comment.glsl", file);
    // The joined text starts "//this line is not GLSL", so the bad line is a comment and the white
    // shader after it compiles.
    EXPECT_NO_THROW(GLFragmentProgram("shaders/comment.glsl", "//"));

    // With a line break in the prefix the comment ends before the file begins, and the same file
    // fails. Together the two cases prove that the constructor adds no line break of its own.
    const auto failed = runFailingCheck([] { GLFragmentProgram("shaders/comment.glsl", "//\n"); });
    EXPECT_THAT(failed.what, HasSubstr("Shader compilation error - shader file: shaders/comment.glsl\n"));
}

TEST(GLFragmentProgram, definesInThePrefixReachTheFile)
{
    // The file opens with an empty line because the prefix has no closing line break: without it
    // "void main()" would become part of the #define. The red value is 800 / 1000 = 0.8, which is
    // 204 of 255.
    testing_support::writeWholeFile("shaders/defines.glsl",
                                    "\nvoid main() { gl_FragColor = vec4(FRAME_WIDTH / 1000.0, 0.0, 0.0, 1.0); }\n");
    GLFragmentProgram program("shaders/defines.glsl", "#define FRAME_WIDTH 800.0");
    EXPECT_NEAR(shadeWithProgram(program).at(0, 0)[0], 204, 1);
}

TEST(GLFragmentProgram, compileErrorReportsTheInfoLogAfterTheFileName)
{
    testing_support::writeWholeFile("shaders/x.glsl", "void main() { gl_FragColor = undeclaredName; }\n");
    const auto failed = runFailingCheck([] { GLFragmentProgram("shaders/x.glsl", ""); });

    const std::string header =
        conditionReport("GLFragmentProgram",
                        lineOfCheck("gl/GLFragmentProgram.cpp", "Shader compilation error"), "false",
                        "Shader compilation error - shader file: shaders/x.glsl\n");
    // The report without its closing line break ends with the message; the info log follows the header.
    const std::string expectedStart = header.substr(0, header.size() - 1);
    EXPECT_THAT(failed.what, StartsWith(expectedStart));
    // The header doesn't contain this name, so finding it after the header shows that the driver's
    // own log was appended.
    EXPECT_THAT(failed.what.substr(expectedStart.size()), HasSubstr("undeclaredName"));
    EXPECT_EQ(failed.what.back(), '\n');
    // The exception text, the error log and standard error must carry the same report, down to the
    // closing line break.
    EXPECT_EQ(failed.errorLog, failed.what);
    EXPECT_EQ(failed.standardError, failed.what);
}

namespace {

// A prefix to put before the same broken file. The name becomes part of the test name, so it holds
// letters and digits only.
struct PrefixCase {
    const char* name;
    const char* prefix;
};

void PrintTo(const PrefixCase& c, std::ostream* out) { *out << c.name; }

class CompileErrorLine : public testing::TestWithParam<PrefixCase> {};

}  // namespace

TEST_P(CompileErrorLine, isTheLineOfTheFileWhateverThePrefix)
{
    // Fifteen good lines, then a syntax error on line 16 of the file.
    std::string file = "void main()\n{\n";
    for (int line = 3; line <= 15; ++line)
        file += "    gl_FragColor = vec4(0.0);\n";
    file += "    this is not GLSL;\n}\n";
    testing_support::writeWholeFile("shaders/error16.glsl", file);

    const char* prefix = GetParam().prefix;
    const auto failed = runFailingCheck([prefix] { GLFragmentProgram("shaders/error16.glsl", prefix); });
    // The search starts at the shader's name, so numbers in the report's opening part can't match
    // the patterns below. If the name is absent, substr throws and the test fails.
    const std::string log = failed.what.substr(failed.what.find("shaders/error16.glsl\n"));
    EXPECT_THAT(log, HasSubstr("0:16(")) << log;
    // Catches any other line from 10 to 19, which covers the shifted numbers 17, 18 and 19 that
    // the prefixes here could cause.
    EXPECT_THAT(log, testing::Not(testing::ContainsRegex("0:1[^6]\\("))) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, CompileErrorLine,
    testing::Values(PrefixCase{"empty", ""},
                    PrefixCase{"frameSizeDefinesForGlsl110", "#define FRAME_WIDTH 800\n#define FRAME_HEIGHT 600\n"},
                    PrefixCase{"versionAndFrameSizeDefinesForGlsl410",
                               "#version 410 compatibility\n#define FRAME_WIDTH 800\n#define FRAME_HEIGHT 600\n"},
                    PrefixCase{"glsl330", "#version 330 compatibility\n"},
                    PrefixCase{"lastPrefixLineSharedWithTheFirstFileLine", "#define A 1\nconst float a = 1.0;"}),
    [](const testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

TEST(GLFragmentProgram, linkErrorReportsTheProgramInfoLog)
{
    // Declared but never defined: compiles, fails only when linked.
    testing_support::writeWholeFile("shaders/unlinked.glsl",
                                    "vec4 missingColor();\nvoid main() { gl_FragColor = missingColor(); }\n");
    const auto failed = runFailingCheck([] { GLFragmentProgram("shaders/unlinked.glsl", ""); });
    const std::string header =
        conditionReport("GLFragmentProgram", lineOfCheck("gl/GLFragmentProgram.cpp", "Program object linking error"),
                        "false", "Program object linking error: - shader file: shaders/unlinked.glsl\n");
    EXPECT_THAT(failed.what, StartsWith(header.substr(0, header.size() - 1)));
    // The wording of a link error is up to the driver, so the test asks only that some text
    // follows the header.
    EXPECT_GT(failed.what.size(), header.size());
}

TEST(GLFragmentProgram, missingFileFailsWithTheStatMessage)
{
    // No test may create shaders/none.glsl. The report comes from the check in app/stuff.cpp that
    // looks up the file's size, so it carries that source's label and not GLFragmentProgram's.
    const auto failed = runFailingCheck([] { GLFragmentProgram("shaders/none.glsl", ""); });
    check_reports::expectReportEverywhere(
        failed, conditionReport("stuff", lineOfCheck("app/stuff.cpp", "stat(name, &fileStats) == 0"),
                                "stat(name, &fileStats) == 0",
                                "Could not 'stat' shader file \"shaders/none.glsl\" to determine its size: No such "
                                "file or directory."));
}

TEST(GLFragmentProgram, aShaderHoldingAZeroByteIsRefusedInsteadOfCompiledUpToIt)
{
    // Everything after the zero byte would be dropped unseen: here the line that makes it an error.
    testing_support::writeWholeFile("shaders/nul.glsl", std::string("void main() { gl_FragColor = vec4(1.0); }\n") +
                                                            '\0' + "this is not GLSL\n");
    const auto failed = runFailingCheck([] { GLFragmentProgram("shaders/nul.glsl", ""); });
    // The first line is 42 bytes long with its line break, so the zero byte has offset 42. One
    // zero byte and the 17 bytes after it make 60, and the condition fails on 42 against 60.
    check_reports::expectReportEverywhere(
        failed, conditionReport("GLFragmentProgram", lineOfCheck("gl/GLFragmentProgram.cpp", "textLength == size_t(size)"),
                                "textLength == size_t(size)",
                                "Shader file \"shaders/nul.glsl\" holds a zero byte at byte 42 of its 60; a shader is "
                                "text."));
}

TEST(GLFragmentProgram, aShaderLargerThanAShaderFileMayBeIsRefusedBeforeItIsRead)
{
    // Sparse: 1.5 GiB that no disk holds; reading them would take seconds and the memory.
    testing_support::writeWholeFile("shaders/huge.glsl", "");
    // truncate doesn't create a file, hence the empty write before it. 3 << 29 is 1610612736, the
    // size the report has to name, against a limit of 1048576.
    ASSERT_EQ(truncate("shaders/huge.glsl", off_t(3) << 29), 0);
    check_reports::expectReportEverywhere(
        runFailingCheck([] { GLFragmentProgram("shaders/huge.glsl", ""); }),
        check_reports::dataFileReport("withinDataFileLimit(path, kind, size, reason)",
                                      "File \"shaders/huge.glsl\" holds 1610612736 bytes, more than the 1048576 "
                                      "bytes a shader file may hold."));
}

TEST(GLFragmentProgram, missingUniformWarnsOnStandardOutputOnly)
{
    // "unread" is declared but not used, so the compiler drops it like a missing one.
    testing_support::writeWholeFile("shaders/u.glsl",
                                    "uniform sampler2D source;\nuniform sampler2D unread;\n"
                                    "void main() { gl_FragColor = texture2D(source, gl_TexCoord[0].st); }\n");
    GLFragmentProgram program("shaders/u.glsl", "");

    // Neither name has a location in the linked program, so both take the warning path. Capturing
    // starts anew for each name, because fetching the captured text ends the capture.
    for (const char* name : {"missing", "unread"}) {
        testing::internal::CaptureStdout();
        program.setUniformInt(name, 3);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Warning: Pixelshader shaders/u.glsl: Could not find int Uniform \"") + name +
                      "\", parameter NOT set.\n");
        // A missing uniform must not leave a GL error behind, since a later GL check would report
        // it as its own.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Setting a uniform ends with program 0 current, whatever was bound before, so callers have to
// bind their program after setting its uniforms.
TEST(GLFragmentProgram, setUniformIntSetsTheValueAndLeavesNoProgramCurrent)
{
    testing_support::writeWholeFile("shaders/u.glsl",
                                    "uniform sampler2D source;\n"
                                    "void main() { gl_FragColor = texture2D(source, gl_TexCoord[0].st); }\n");
    GLFragmentProgram program("shaders/u.glsl", "");
    GLFragmentProgram other("shaders/u.glsl", "");
    // A different program is made current first, so that the 0 found afterwards must come from
    // setUniformInt.
    other.bind();

    testing::internal::CaptureStdout();
    program.setUniformInt("source", 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(currentProgram(), 0);

    GLint unit = -1;
    // Reads the value from the program object itself, which works although no program is current.
    glGetUniformivARB(program.program, glGetUniformLocationARB(program.program, "source"), &unit);
    EXPECT_EQ(unit, 2);

    // The same again for a name that isn't found: the warning path must also leave no program
    // current. The captured warning is thrown away, as its text is checked in the test above.
    other.bind();
    testing::internal::CaptureStdout();
    program.setUniformInt("absent", 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(currentProgram(), 0);
}

TEST(GLFragmentProgram, destructorDeletesBothObjects)
{
    testing_support::writeWholeFile("shaders/white.glsl", solidWhite);
    auto program = std::make_unique<GLFragmentProgram>("shaders/white.glsl", "");
    // The names are copied first, because the fields are gone once the object is destroyed.
    const GLuint programHandle = program->program, shaderHandle = program->shader;
    program.reset();
    EXPECT_FALSE(glIsProgram(programHandle));
    // GL keeps a deleted shader alive while it is attached to a program, so this also shows that
    // nothing holds on to it any more.
    EXPECT_FALSE(glIsShader(shaderHandle));
}
