/*
 * Provokes failing checks of both forms, the condition check and the OpenGL check, and compares
 * the exact report text in the exception, on standard error and in error.log. Whole program bodies
 * then go through runReportingFailures, where the returned status and the single report are
 * compared. The failing functions hand their line to the tests through checkLine, so an expected
 * report can be built only after the failing code has run. The tests also share error.log in the
 * working directory and the OpenGL error state, which they clear or fill first where leftovers
 * would matter.
 */
#include <filesystem>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/Activity.h"
#include "app/CheckReports.h"
#include "app/Timer.h"
#include "support/GLTestContext.h"

using check_reports::conditionReport;
using check_reports::expectReportEverywhere;
using check_reports::glReport;
using check_reports::runFailingCheck;

namespace {

// Each check sits on the same line as the assignment, so checkLine is the line its report names.
int checkLine = 0;

void failArithmetic() { checkLine = __LINE__; RUNTIME_ASSERT(1 + 1 == 3, "arithmetic"); }
void failConstantFalse() { checkLine = __LINE__; RUNTIME_ASSERT(false, "never reached"); }
// The message argument is a chain of stream pieces of different types, which must come out joined
// without separators, while the condition is reported as its source text "count < 0" and not with
// the value 7.
void failChainedMessage()
{
    const int count = 7;
    const char* name = "shaders/x.glsl";
    checkLine = __LINE__; RUNTIME_ASSERT(count < 0, "count " << count << " of \"" << name << "\" at " << 2.5 << '!');
}
// No OpenGL capability has the value 0xFFFF, so the call only records an error, which the check
// then finds. The message streams the number as an int, hence 65535 in the expected text.
void failInvalidEnum() { glEnable(0xFFFF); checkLine = __LINE__; RUNTIME_GL_ASSERT("after enabling " << 0xFFFF); }
void failInvalidValue() { glLineWidth(-1.0f); checkLine = __LINE__; RUNTIME_GL_ASSERT("line width"); }
// glEnd without a matching glBegin is an invalid operation.
void failInvalidOperation() { glEnd(); checkLine = __LINE__; RUNTIME_GL_ASSERT("end without begin"); }

struct ReportCase {
    const char* name;
    std::function<void()> failCheck;
    bool glForm;
    // For a condition check, the condition exactly as spelled in the source; with glForm set, the
    // OpenGL error string.
    std::string conditionOrErrorText;
    std::string message;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class RuntimeCheckReport : public testing::TestWithParam<ReportCase> {};

}  // namespace

TEST_P(RuntimeCheckReport, readsTheSameInTheExceptionOnStandardErrorAndInTheLog)
{
    const ReportCase& c = GetParam();
    const check_reports::FailedCheck failed = runFailingCheck(c.failCheck);
    // Built after the run, because failCheck sets checkLine just before it throws; built earlier,
    // it would hold the line of a previous case.
    const std::string expected = c.glForm
                                     ? glReport("RuntimeCheck_test", checkLine, c.conditionOrErrorText, c.message)
                                     : conditionReport("RuntimeCheck_test", checkLine, c.conditionOrErrorText, c.message);
    expectReportEverywhere(failed, expected);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BothForms, RuntimeCheckReport,
    testing::Values(
        ReportCase{"conditionAsWritten", failArithmetic, false, "1 + 1 == 3", "arithmetic"},
        ReportCase{"constantFalse", failConstantFalse, false, "false", "never reached"},
        ReportCase{"chainedMessagePieces", failChainedMessage, false, "count < 0",
                   "count 7 of \"shaders/x.glsl\" at 2.5!"},
        ReportCase{"invalidEnum", failInvalidEnum, true, "invalid enumerant", "after enabling 65535"},
        ReportCase{"invalidValue", failInvalidValue, true, "invalid value", "line width"},
        ReportCase{"invalidOperation", failInvalidOperation, true, "invalid operation", "end without begin"}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(RuntimeCheck, errorLogHoldsOnlyTheLastReport)
{
    // Longer than either report, so a report that overwrote only the start of the file would leave
    // a tail of x behind. The longer first report guards the second one in the same way.
    testing_support::writeWholeFile("error.log", std::string(4096, 'x'));
    runFailingCheck([] { RUNTIME_ASSERT(false, "first report with a much longer message than the second"); });
    int secondLine = 0;
    const check_reports::FailedCheck second =
        runFailingCheck([&] { secondLine = __LINE__; RUNTIME_ASSERT(false, "second"); });
    EXPECT_EQ(testing_support::readWholeFile("error.log"),
              conditionReport("RuntimeCheck_test", secondLine, "false", "second"));
}

TEST(RuntimeCheck, passingChecksLeaveAnExistingLogAloneAndDoNotThrow)
{
    testing_support::writeWholeFile("error.log", "earlier report\n");
    // OpenGL keeps errors until they are read, and may hold several. One left by an earlier test
    // would make the OpenGL check below fail.
    while (glGetError() != GL_NO_ERROR) {
    }
    int evaluations = 0;
    // The condition has a side effect to show that the macro evaluates it once: a second
    // evaluation would leave the counter at 2.
    EXPECT_NO_THROW(RUNTIME_ASSERT(++evaluations == 1, "evaluated once"));
    EXPECT_NO_THROW(RUNTIME_GL_ASSERT("no GL error pending"));
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(testing_support::readWholeFile("error.log"), "earlier report\n");
}

TEST(RuntimeCheck, glCheckConsumesTheErrorItReports)
{
    // If the error stayed pending after its report, the next OpenGL check would blame it on
    // unrelated code.
    runFailingCheck(failInvalidEnum);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(RuntimeCheck, sourceIsNamedByBaseNameWithoutDirectoryOrExtension)
{
    // Both kinds of slash end a directory, and a dot in a directory name does not start an
    // extension: "release.v2/src/ppaa/AAManager.cpp" gives "AAManager". A name with neither stays
    // as it is.
    const struct {
        const char* path;
        const char* baseName;
    } cases[] = {
        {"src/app/main.cpp", "main"},
        {"/work/main/src/app/Timer.cpp", "Timer"},
        {"stuff.cpp", "stuff"},
        {"../src/gl/GLFragmentProgram.cpp", "GLFragmentProgram"},
        {"src\\gl\\GLRenderTexture.cpp", "GLRenderTexture"},
        {"release.v2/src/ppaa/AAManager.cpp", "AAManager"},
        {"GLManager", "GLManager"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceBaseName(c.path), c.baseName) << c.path;
}

namespace {

// The return only satisfies the signature that EndingCase::body needs; the check throws first.
int failACheck() { checkLine = __LINE__; RUNTIME_ASSERT(false, "a failed check"); return 0; }

// What the viewer names while it handles a key that rebuilds, and a key whose work ends normally before.
int badAllocInARebuildAfterAKey()
{
    {
        // This scope ends with its block, so key A must not appear in the report of the later
        // failure.
        const ActivityScope earlier("handling key A");
    }
    // Both scopes are still open at the throw, and the report names them outermost first, joined
    // by a comma. Unwinding destroys them before a handler can run, so their names have to outlast
    // the scopes.
    const ActivityScope key("handling key Shift+S");
    const ActivityScope rebuild("building the buffer set");
    throw std::bad_alloc();
}

// Both snippets are searched for in the source text of app/Timer.cpp, quotes included, so
// rewording a message there means changing them here. The closing quote right after "exception"
// keeps the first from matching the check for unknown types.
const char* const exceptionCheck = "\"Unexpected exception\" <<";
const char* const unknownCheck = "\"Unexpected exception of unknown type\"";

// What ends a program's body and what the run must report for it.
struct EndingCase {
    const char* name;
    int (*body)();
    int status;
    // Nothing to report, the failed check's own report, or the message of the report for an exception.
    enum { nothing, ownReport, unexpected } report;
    std::string message;
    const char* check = ""; // a snippet of the line of the check that reports an unexpected exception
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class ReportedRun : public testing::TestWithParam<EndingCase> {};

}  // namespace

TEST_P(ReportedRun, endsWithTheBodysStatusOrStatusOneAndExactlyOneReport)
{
    const EndingCase& c = GetParam();
    // Cases that end without a failure expect an empty log, which a report left by an earlier test
    // would spoil.
    std::filesystem::remove("error.log");
    testing::internal::CaptureStderr();
    const int status = runReportingFailures(c.body);
    const std::string standardError = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, c.status);
    std::string report;
    if (c.report == EndingCase::ownReport)
        report = conditionReport("RuntimeCheck_test", checkLine, "false", "a failed check");
    // An unexpected exception is itself reported as a failed check with the condition "false",
    // located in app/Timer.cpp and not where the exception was thrown.
    if (c.report == EndingCase::unexpected)
        report = conditionReport("Timer", check_reports::lineOfCheck("app/Timer.cpp", c.check), "false", c.message);
    EXPECT_EQ(standardError, report);
    EXPECT_EQ(testing_support::readWholeFile("error.log"), report);
    EXPECT_EQ(currentActivity(), "") << "a reported failure leaves its activities named";
}

// Bodies that only throw spell out "-> int", since their return type would otherwise be deduced as
// void and not convert to the function pointer. The activity stands before the colon when the
// exception has a what() text, and at the end when the type is unknown.
INSTANTIATE_TEST_SUITE_P(
    Endings, ReportedRun,
    testing::Values(
        EndingCase{"returnsZero", [] { return 0; }, 0, EndingCase::nothing, ""},
        EndingCase{"returnsMinusOne", [] { return -1; }, -1, EndingCase::nothing, ""},
        EndingCase{"failedCheck", failACheck, 1, EndingCase::ownReport, ""},
        EndingCase{"lengthError", []() -> int { throw std::length_error("vector::_M_default_append"); }, 1,
                   EndingCase::unexpected, "Unexpected exception: vector::_M_default_append", exceptionCheck},
        EndingCase{"badAlloc", []() -> int { throw std::bad_alloc(); }, 1, EndingCase::unexpected,
                   "Unexpected exception: std::bad_alloc", exceptionCheck},
        EndingCase{"badAllocInARebuildAfterAKey", badAllocInARebuildAfterAKey, 1, EndingCase::unexpected,
                   "Unexpected exception while handling key Shift+S, building the buffer set: std::bad_alloc",
                   exceptionCheck},
        EndingCase{"badAllocWhileDrawing",
                   []() -> int {
                       const ActivityScope frame("drawing a frame");
                       throw std::bad_alloc();
                   },
                   1, EndingCase::unexpected, "Unexpected exception while drawing a frame: std::bad_alloc",
                   exceptionCheck},
        EndingCase{"notAnException", []() -> int { throw 42; }, 1, EndingCase::unexpected,
                   "Unexpected exception of unknown type", unknownCheck},
        EndingCase{"notAnExceptionWhileCapturing",
                   []() -> int {
                       const ActivityScope capture("taking a screenshot");
                       throw 42;
                   },
                   1, EndingCase::unexpected, "Unexpected exception of unknown type while taking a screenshot",
                   unknownCheck}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });
