// The start-up capability check on real drivers: llvmpipe as the tests run
// it, softpipe (OpenGL 3.3), and llvmpipe with one capability taken away by
// Mesa's overrides, in the viewer and in the measuring tool.
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "app/ViewerProcess.h"
#include "gl/DriverCapabilities.h"
#include "ppaa/AAManager.h"
#include "support/GLTestContext.h"

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

TEST(DriverCapabilities, llvmpipeHasEverythingTheViewerAndTheMeasuringToolUse)
{
    // Both calls run in this process on the test's own GL context, so they show that the check
    // passes on a capable driver, while the parameterised cases below start the real programs to
    // see it fail.
    EXPECT_NO_THROW(checkDriverCapabilities(TimerQueries::used));
    EXPECT_NO_THROW(checkDriverCapabilities(TimerQueries::unused));
}

TEST(DriverCapabilities, anAAManagerWithoutFramebuffersWithoutAttachmentsFailsACheckInsteadOfCallingNull)
{
    // GLEW leaves the entry point null on a driver without the extension.
    const PFNGLFRAMEBUFFERPARAMETERIPROC entryPoint = __glewFramebufferParameteri;
    // GLEW keeps its entry points in writable globals, so clearing this one makes a capable driver
    // look like one without the extension.
    __glewFramebufferParameteri = nullptr;
    const auto failed = check_reports::runFailingCheck([] { AAManager manager(16, 16); });
    // Put back before the report is examined, so that later tests in this process find the real
    // entry point again.
    __glewFramebufferParameteri = entryPoint;
    check_reports::expectReportEverywhere(
        failed, check_reports::conditionReport(
                    "AAManager", check_reports::lineOfCheck("ppaa/PXAAChain.cpp", "glFramebufferParameteri != NULL"),
                    "glFramebufferParameteri != NULL",
                    "Framebuffers without attachments (GL_ARB_framebuffer_no_attachments) are not available"));
}

namespace {

// One weak driver and the report it has to cause. The environment entries are NAME=value strings
// for the child process, and missing lists the capability lines in the order the report prints
// them, because the expected text is built in that order.
struct WeakDriver {
    const char* name;
    bool measuringTool; // else the viewer
    std::vector<std::string> environment;
    std::vector<std::string> missing;
    const char* driver; // how the report's driver line starts, as a regular expression
};

void PrintTo(const WeakDriver& c, std::ostream* out) { *out << c.name; }

// llvmpipe without one extension; the version override keeps the context at 4.2 compatibility.
WeakDriver without(const char* name, const char* extension, const char* capability, bool measuringTool = false)
{
    // A minus sign before the name takes the extension out of Mesa's list, as in
    // MESA_EXTENSION_OVERRIDE=-GL_ARB_timer_query. The dots and brackets in the driver line are
    // escaped because that text is a regular expression.
    return WeakDriver{name,
                      measuringTool,
                      {std::string("MESA_EXTENSION_OVERRIDE=-") + extension, "MESA_GL_VERSION_OVERRIDE=4.2COMPAT"},
                      {capability},
                      "llvmpipe .*, OpenGL 4\\.2 \\(Compatibility Profile\\) Mesa .*"};
}

class ProgramOnAWeakDriver : public testing::TestWithParam<WeakDriver> {};

}  // namespace

// Runs the real program as a child process, since the override variables have to be in place
// before its driver loads. A missing capability must end it with exit status 1 and a report, not
// with a signal or a hang.
TEST_P(ProgramOnAWeakDriver, endsAtStartUpNamingEveryMissingCapabilityAndTheDriver)
{
    const WeakDriver& c = GetParam();
    const std::string directory = viewer_process::stageViewerDirectory();
    std::vector<std::string> environment = c.environment;
    // Mesa's shader cache could otherwise stand in for a compile the driver can't do.
    environment.push_back("MESA_SHADER_CACHE_DISABLE=true");
    const std::vector<std::string> commandLine =
        c.measuringTool ? std::vector<std::string>{viewer_process::measureBinary(), "--run-dir", directory,
                                                   "--configs", "p1-none", "--frames", "2", "--csv", "out.csv",
                                                   "--sheet", "out.png"}
                        : std::vector<std::string>{JAGLENS_BINARY};
    const auto ending = viewer_process::runToTheEnd(
        directory, viewer_process::startProgram(directory, commandLine, environment), std::chrono::seconds(60));

    // A status of -1 stands for a program that did not end in time, so it is ruled out before the
    // wait macros decode the value.
    ASSERT_NE(ending.status, -1) << "the program kept running";
    ASSERT_TRUE(WIFEXITED(ending.status)) << "ended by signal " << WTERMSIG(ending.status);
    EXPECT_EQ(WEXITSTATUS(ending.status), 1);
    std::string expected = check_reports::conditionReport(
        "DriverCapabilities", check_reports::lineOfCheck("gl/DriverCapabilities.cpp", "missing.empty()"),
        "missing.empty()", "The OpenGL driver lacks what Jaglens needs:");
    // The report ends with a line break. Dropping it lets the loop add capabilities as "\n  name",
    // and a capability too many or too few then shifts "\nDriver: " and fails the comparison.
    expected.pop_back();
    for (const std::string& capability : c.missing)
        expected += "\n  " + capability;
    expected += "\nDriver: ";
    // Asserted, not just expected, because substr on the next line throws if the log is shorter
    // than the expected start.
    ASSERT_THAT(ending.errorLog, StartsWith(expected));
    // MatchesRegex has to cover the whole rest, so the log must end with the GLSL version and a
    // line break.
    EXPECT_THAT(ending.errorLog.substr(expected.size()), MatchesRegex(std::string(c.driver) + ", GLSL [0-9.]+\n"));
    EXPECT_THAT(ending.standardError, HasSubstr(ending.errorLog));
}

// The softpipe case expects two capability lines in one report, the others one each. The case
// names become part of the test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Drivers, ProgramOnAWeakDriver,
    testing::Values(
        WeakDriver{"softpipe",
                   false,
                   {"GALLIUM_DRIVER=softpipe"},
                   {"GLSL 4.10 (the SMAA shaders)", "sample shading (GL_ARB_sample_shading)"},
                   "softpipe, OpenGL 3\\.3 \\(Compatibility Profile\\) Mesa .*"},
        without("noFramebufferWithoutAttachments", "GL_ARB_framebuffer_no_attachments",
                "framebuffers without attachments (GL_ARB_framebuffer_no_attachments)"),
        without("noImageLoadStore", "GL_ARB_shader_image_load_store",
                "image load/store (GL_ARB_shader_image_load_store)"),
        without("noSampleShading", "GL_ARB_sample_shading", "sample shading (GL_ARB_sample_shading)"),
        without("noMultisampleTextures", "GL_ARB_texture_multisample",
                "multisample textures (GL_ARB_texture_multisample)"),
        without("noAnisotropicFiltering", "GL_EXT_texture_filter_anisotropic",
                "anisotropic filtering (GL_EXT_texture_filter_anisotropic)"),
        without("noTexelFetchesInOldGlsl", "GL_EXT_gpu_shader4", "texel fetches in GLSL 1.10 (GL_EXT_gpu_shader4)"),
        without("noLodTextureLookups", "GL_ARB_shader_texture_lod",
                "texture lookups at a level of detail (GL_ARB_shader_texture_lod)"),
        without("measuringToolWithoutTimerQueries", "GL_ARB_timer_query", "timer queries (GL_ARB_timer_query)",
                true)),
    [](const testing::TestParamInfo<WeakDriver>& info) { return std::string(info.param.name); });
