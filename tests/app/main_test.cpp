// The real jaglens binary, started as a user would (DISPLAY as inherited:
// the test process's own X server), from a copy of the working directory: how
// it ends when its files are hostile, when there is no display, and when its
// window is closed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "app/CheckReports.h"
#include "app/ViewerProcess.h"
#include "support/GLTestContext.h"
#include "support/XServer.h"

// Last: its macros (None, Bool, Status ...) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::commandOutput;
using viewer_process::runToTheEnd;
using viewer_process::stageViewerDirectory;
using viewer_process::startViewer;
using viewer_process::findViewerWindow;
using viewer_process::waitForExit;

namespace {

// Asks the window to close as a window manager would, with a WM_DELETE_WINDOW
// message (destroying or killing it would end the viewer with an X error).
// libX11 is loaded at run time so that the test binary needs no link of its own.
bool requestClose(const std::string& windowId)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return false;
    // dlsym returns an untyped pointer, so each cast has to repeat the Xlib prototype exactly:
    // neither the compiler nor the linker checks it. A name that is not found gives a null
    // pointer, which the test below catches before any of them is called.
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    auto setErrorHandler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    // A null name makes Xlib take the display from DISPLAY, which a viewer started with no
    // environment of its own inherits as well, so both talk to the same server.
    Display* display = openDisplay ? openDisplay(nullptr) : nullptr;
    if (!display || !internAtom || !sendEvent || !sync || !closeDisplay || !setErrorHandler)
        return false;
    // The default handler would end this test process if the window is already gone.
    static bool xError;
    // The flag is static because a lambda that converts to Xlib's plain function pointer can't
    // capture a local. A static keeps its value between calls, so it is cleared each time.
    xError = false;
    // Xlib has one error handler for the whole process, so the previous one is kept and put back
    // at the end.
    const XErrorHandler previous = setErrorHandler([](Display*, XErrorEvent*) { xError = true; return 0; });

    // The id is read as a decimal number. std::stoul throws on an empty string, so a caller has to
    // rule out findViewerWindow's "" first.
    const Window window = std::stoul(windowId);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // The close request is a client message of type WM_PROTOCOLS in 32-bit units, whose first item
    // is the WM_DELETE_WINDOW atom and whose second is a time. False lets the server create an
    // atom that does not exist yet, instead of returning None.
    event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(internAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window. A
    // nonzero result only says that the request could be encoded, not that the window exists.
    const bool sent = sendEvent(display, window, False, NoEventMask, &event) != 0;
    // Errors arrive asynchronously. XSync sends the buffered request and waits until the server
    // has handled it, so a BadWindow error has set xError before it is read below.
    sync(display, False);
    closeDisplay(display);
    // This comes after XCloseDisplay because closing may still deliver errors, which must not
    // reach the default handler.
    setErrorHandler(previous);
    return sent && !xError;
}

}  // namespace

TEST(Viewer, failedCheckEndsWithTheReportInTheLogAndOnStandardErrorAndStatusOne)
{
    const std::string directory = stageViewerDirectory();
    // The missing file makes the viewer's stat call fail, which gives the report below its last
    // words, "No such file or directory".
    fs::remove(fs::path(directory) / "shaders/sine.glsl");

    const int status = waitForExit(startViewer(directory), std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the viewer kept running";
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);

    // The text of the condition is given twice, to find its line and to stand in the report, so a
    // change to that check in app/stuff.cpp has to be followed in both strings.
    const std::string report = check_reports::conditionReport(
        "stuff", check_reports::lineOfCheck("app/stuff.cpp", "stat(name, &fileStats) == 0"),
        "stat(name, &fileStats) == 0",
        "Could not 'stat' shader file \"shaders/sine.glsl\" to determine its size: No such file or directory.");
    // Both places are compared whole, not searched for a part, so one extra line on standard error
    // is enough to fail the test.
    EXPECT_EQ(testing_support::readWholeFile(directory + "/error.log"), report);
    EXPECT_EQ(testing_support::readWholeFile(directory + "/stderr.txt"), report);
    EXPECT_FALSE(fs::exists(fs::path(directory) / "core"));
}

TEST(Viewer, opensAFixed800x600WindowTitledJaglensAndExitsZeroWhenClosed)
{
    const std::string directory = stageViewerDirectory();
    const pid_t pid = startViewer(directory);
    // The search makes up to 300 attempts with 100 ms between them, so a viewer that shows no
    // window is given at least 30 seconds.
    const std::string window = findViewerWindow(pid);
    if (window.empty()) {
        // A viewer that runs on without a window is killed after this second, so it does not
        // outlive the test. FAIL then returns, and the empty id never reaches requestClose.
        waitForExit(pid, std::chrono::seconds(1));
        FAIL() << "no window titled Jaglens; standard error:\n"
               << testing_support::readWholeFile(directory + "/stderr.txt");
    }

    // Equal minimum and maximum sizes are how an X client tells the window manager that its window
    // can't be resized. The geometry below is the size the window really has.
    const std::string hints = commandOutput("xprop -id " + window + " WM_NORMAL_HINTS");
    EXPECT_THAT(hints, HasSubstr("program specified minimum size: 800 by 600"));
    EXPECT_THAT(hints, HasSubstr("program specified maximum size: 800 by 600"));
    EXPECT_THAT(commandOutput("xdotool getwindowgeometry " + window), HasSubstr("Geometry: 800x600"));
    EXPECT_THAT(commandOutput("xprop -id " + window + " WM_NAME"), HasSubstr("= \"Jaglens\""));

    // Let it draw a few frames before closing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // EXPECT, not ASSERT: after a failed request the test must still reach waitForExit, which
    // kills and reaps the viewer if it does not end.
    EXPECT_TRUE(requestClose(window)) << "standard error:\n"
                                      << testing_support::readWholeFile(directory + "/stderr.txt");
    const int status = waitForExit(pid, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "the viewer did not end after its window was closed";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing_support::readWholeFile(directory + "/stderr.txt");
    EXPECT_FALSE(fs::exists(fs::path(directory) / "error.log"));
}

namespace {

namespace fs = std::filesystem;

// The file has to go first, because a directory can't be created under a name that a file holds.
void replaceWithDirectory(const std::string& path)
{
    fs::remove(path);
    fs::create_directory(path);
}

// Opening a FIFO for reading normally blocks until a writer comes, and none does here. A viewer
// that opened it that way would run into the timeout and give status -1. The helpers with ASSERT
// return void because a fatal assertion leaves its function with a plain return.
void replaceWithFifo(const std::string& path)
{
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

// truncate works both ways: it cuts a file, as with 17 bytes of grass.tga, or extends it with zero
// bytes. On file systems with sparse files the added part takes no space, so a size of several GiB
// costs nothing.
void resize(const std::string& path, off_t size)
{
    ASSERT_EQ(truncate(path.c_str(), size), 0) << path;
}

// The components follow stb's order: 1 is grey, 2 grey and alpha, 3 RGB and 4 RGBA. With 2, the 8
// by 8 image has 8 * 8 * 2 = 128 bytes of pixels.
void writeImage(const std::string& path, int components)
{
    const std::vector<unsigned char> pixels(size_t(8 * 8 * components), 200);
    ASSERT_NE(stbi_write_tga(path.c_str(), 8, 8, components, pixels.data()), 0);
}

void writeRgbImage(const std::string& path) { writeImage(path, 3); }

void append(const std::string& path, const std::string& bytes)
{
    testing_support::writeWholeFile(path, testing_support::readWholeFile(path) + bytes);
}

// One hostile file in the viewer's working directory and the message its report must give.
struct HostileFile {
    // It becomes the last part of the test's name, so it must be unique in the list and hold only
    // characters that GoogleTest allows there.
    const char* name;
    // Runs after the directory is staged and before the viewer starts; it changes only the copy.
    std::function<void(const std::string& directory)> make;
    // The whole message line without its "# Message: " prefix. Paths in it are relative, since the
    // viewer runs inside the staged directory.
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const HostileFile& c, std::ostream* out) { *out << c.name; }

class ViewerWithHostileFile : public testing::TestWithParam<HostileFile> {};

}  // namespace

TEST_P(ViewerWithHostileFile, endsWithAReportNamingTheFileAndTheReasonAndStatusOne)
{
    const std::string directory = stageViewerDirectory();
    GetParam().make(directory);

    const auto ending = runToTheEnd(directory, startViewer(directory), std::chrono::seconds(60));
    // This must come first: -1 stands for a killed program and is not a wait status that WIFEXITED
    // could take apart.
    ASSERT_NE(ending.status, -1) << "the viewer kept running";
    ASSERT_TRUE(WIFEXITED(ending.status)) << "ended by signal " << WTERMSIG(ending.status);
    EXPECT_EQ(WEXITSTATUS(ending.status), 1);
    // The line breaks on both sides make the message match as a complete line, so a longer message
    // that merely contains it does not pass.
    EXPECT_THAT(ending.errorLog, HasSubstr("\n# Message: " + GetParam().message + "\n"));
    EXPECT_EQ(ending.standardError, ending.errorLog);
}

// The sizes sit at edges. (4 << 30) + 10 is 4294967306, whose low 32 bits are just 10, so a size
// cut to 32 bits would pass for a tiny file. The zero byte case appends 1 + 5 bytes to a shader of
// 659: the zero lies at offset 659, counted from 0, of 665. An edit to sine.glsl that changes its
// length changes both numbers.
INSTANTIATE_TEST_SUITE_P(
    Files, ViewerWithHostileFile,
    testing::Values(
        HostileFile{"shaderIsADirectory", [](const std::string& d) { replaceWithDirectory(d + "/shaders/sine.glsl"); },
                    "\"shaders/sine.glsl\" is a directory, not a regular file."},
        HostileFile{"shaderIsAFifo", [](const std::string& d) { replaceWithFifo(d + "/shaders/sine.glsl"); },
                    "\"shaders/sine.glsl\" is a FIFO, not a regular file."},
        HostileFile{"postProcessShaderIsAFifo",
                    [](const std::string& d) { replaceWithFifo(d + "/shaders/fxaa_pass.glsl"); },
                    "\"shaders/fxaa_pass.glsl\" is a FIFO, not a regular file."},
        HostileFile{"shaderOf4GiBAnd10Bytes",
                    [](const std::string& d) { resize(d + "/shaders/sine.glsl", (off_t(4) << 30) + 10); },
                    "File \"shaders/sine.glsl\" holds 4294967306 bytes; files over 2147483647 bytes are not read."},
        HostileFile{"shaderInALoopOfLinks",
                    [](const std::string& d) {
                        // The link's target is relative to the link's own directory, so it names
                        // the link itself, and following it ends in the "Too many levels" error.
                        fs::remove(d + "/shaders/sine.glsl");
                        fs::create_symlink("sine.glsl", d + "/shaders/sine.glsl");
                    },
                    "Could not 'stat' shader file \"shaders/sine.glsl\" to determine its size: Too many levels of "
                    "symbolic links."},
        HostileFile{"grassOf17Bytes", [](const std::string& d) { resize(d + "/textures/grass.tga", 17); },
                    "Image file \"textures/grass.tga\" ends after 17 bytes, before its pixels do: it is truncated."},
        HostileFile{"grassCutInHalf", [](const std::string& d) { resize(d + "/textures/grass.tga", 393225); },
                    "Image file \"textures/grass.tga\" ends after 393225 bytes, before its pixels do: it is "
                    "truncated."},
        HostileFile{"fenceWithoutAlpha", [](const std::string& d) { writeRgbImage(d + "/textures/fence.tga"); },
                    "Image file \"textures/fence.tga\" has no alpha channel; the fence is cut out by its alpha, so "
                    "it must be an RGBA image."},
        HostileFile{"fenceIsADirectory",
                    [](const std::string& d) { replaceWithDirectory(d + "/textures/fence.tga"); },
                    "\"textures/fence.tga\" is a directory, not a regular file."},
        HostileFile{"fenceIsAFifo", [](const std::string& d) { replaceWithFifo(d + "/textures/fence.tga"); },
                    "\"textures/fence.tga\" is a FIFO, not a regular file."},
        HostileFile{"areaLookupOneByteLonger",
                    [](const std::string& d) { resize(d + "/textures/smaa_area.raw", 179201); },
                    "textures/smaa_area.raw holds 179201 bytes, expected 179200."},
        HostileFile{"searchLookupOneByteShort",
                    [](const std::string& d) { resize(d + "/textures/smaa_search.raw", 2177); },
                    "textures/smaa_search.raw holds 2177 bytes, expected 2178."},
        HostileFile{"searchLookupIsADirectory",
                    [](const std::string& d) { replaceWithDirectory(d + "/textures/smaa_search.raw"); },
                    "\"textures/smaa_search.raw\" is a directory, not a regular file."},
        HostileFile{"areaLookupIsAFifo", [](const std::string& d) { replaceWithFifo(d + "/textures/smaa_area.raw"); },
                    "\"textures/smaa_area.raw\" is a FIFO, not a regular file."},
        HostileFile{"areaLookupOfTheRightSizeWithOtherBytes",
                    [](const std::string& d) {
                        // The length is right, so the size check passes and the digest decides.
                        // The first digest in the message belongs to exactly these bytes and
                        // changes with their number or value.
                        testing_support::writeWholeFile(d + "/textures/smaa_area.raw", std::string(179200, '\0'));
                    },
                    "textures/smaa_area.raw is not the published SMAA lookup table: its SHA-256 digest is "
                    "66731787e751f992654a8d5924c6445f36ce30035c0d470f293f9e4a3445bd4d, expected "
                    "8d13bff24657cd862bcee94188abbeada0b96f1d64f1a7ab329fe9cc159d0c7e."},
        HostileFile{"shaderWithAZeroByte",
                    [](const std::string& d) { append(d + "/shaders/sine.glsl", std::string(1, '\0') + "junk\n"); },
                    "Shader file \"shaders/sine.glsl\" holds a zero byte at byte 659 of its 665; a shader is text."},
        HostileFile{"grassOfTwoGiBSparse",
                    [](const std::string& d) { resize(d + "/textures/grass.tga", off_t(2) << 30); },
                    "File \"textures/grass.tga\" holds 2147483648 bytes, more than the 268435456 bytes an image file "
                    "may hold."},
        HostileFile{"fontOfTwoGiBSparse", [](const std::string& d) { resize(d + "/font.ttf", off_t(2) << 30); },
                    "File \"font.ttf\" holds 2147483648 bytes, more than the 1048576 bytes a font file may hold."},
        HostileFile{"fenceGreyWithoutAlpha", [](const std::string& d) { writeImage(d + "/textures/fence.tga", 1); },
                    "Image file \"textures/fence.tga\" has no alpha channel; the fence is cut out by its alpha, so "
                    "it must be an RGBA image."},
        HostileFile{"fenceGreyAndAlpha", [](const std::string& d) { writeImage(d + "/textures/fence.tga", 2); },
                    "Image file \"textures/fence.tga\" is a grey and alpha image, whose alpha the fixed-function "
                    "alpha test does not see; the fence is cut out by its alpha, so it must be an RGBA image."}),
    [](const testing::TestParamInfo<HostileFile>& info) { return std::string(info.param.name); });

namespace {

struct MissingDisplay {
    const char* name;
    bool serverWithoutGlx; // else no DISPLAY at all
    // The end of a line on standard error: the test looks for it with a line break straight after
    // it.
    const char* glfwReason;
};

void PrintTo(const MissingDisplay& c, std::ostream* out) { *out << c.name; }

class ViewerWithoutDisplay : public testing::TestWithParam<MissingDisplay> {};

}  // namespace

TEST_P(ViewerWithoutDisplay, givesGlfwsReasonAndHowToRunItAndExitsMinusOne)
{
    const std::string directory = stageViewerDirectory();
    // The server is the test's own, so that the status is the viewer's and the server ends with the test.
    std::unique_ptr<testing_support::XServer> server;
    // The leading dash makes startProgram unset the variable, which the viewer would otherwise
    // inherit from the test process.
    std::vector<std::string> environment = {"-DISPLAY"};
    if (GetParam().serverWithoutGlx) {
        // The pointer is declared outside this block so that the server lives until the viewer has
        // ended. The arguments switch off its GLX extension: a display can be opened, but offers
        // no OpenGL.
        server = std::make_unique<testing_support::XServer>(std::vector<std::string>{"-extension", "GLX"});
        environment = {"DISPLAY=" + server->display()};
    }
    const viewer_process::Ending ending =
        runToTheEnd(directory, startViewer(directory, environment), std::chrono::seconds(60));
    ASSERT_NE(ending.status, -1) << "the viewer kept running";
    ASSERT_TRUE(WIFEXITED(ending.status)) << "ended by signal " << WTERMSIG(ending.status);
    // An exit status keeps only the low 8 bits, so -1 arrives as 255.
    EXPECT_EQ(WEXITSTATUS(ending.status), 255) << ending.standardError;
    EXPECT_THAT(ending.standardError, HasSubstr(std::string(GetParam().glfwReason) + "\n"));
    EXPECT_THAT(ending.standardError,
                testing::EndsWith("Jaglens needs an X display whose server offers OpenGL (GLX). Without one, run it "
                                  "on a virtual X server: xvfb-run -a ./jaglens\n"));
    // A missing display is told on standard error alone; it leaves no log, unlike a failed check.
    EXPECT_FALSE(ending.errorLogWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, ViewerWithoutDisplay,
    testing::Values(MissingDisplay{"noDisplay", false, "X11: The DISPLAY environment variable is missing"},
                    MissingDisplay{"xServerWithoutGlx", true, "GLX: GLX extension not found"}),
    [](const testing::TestParamInfo<MissingDisplay>& info) { return std::string(info.param.name); });

TEST(Viewer, warningsOnStandardOutputAreWrittenAtOnceAndOutliveAKilledViewer)
{
    const std::string directory = stageViewerDirectory();
    // The luma shader without the sampler its owner sets: the viewer warns and runs on.
    const std::string luma = directory + "/shaders/generate_luma.glsl";
    std::string text = testing_support::readWholeFile(luma);
    // Each search resumes where the last replacement began. That ends, because "frame" does not
    // contain "source". Renaming every occurrence, not just the declaration, keeps the shader
    // consistent, so only the lookup of the uniform fails.
    for (size_t at = text.find("source"); at != std::string::npos; at = text.find("source", at))
        text.replace(at, 6, "frame");
    testing_support::writeWholeFile(luma, text);

    const pid_t pid = startViewer(directory);
    const std::string warning =
        "Warning: Pixelshader shaders/generate_luma.glsl: Could not find int Uniform \"source\", parameter NOT set.\n";
    std::string output;
    // Up to 600 attempts, 100 ms apart, end as soon as the warning is in the file. It has to
    // appear while the viewer still runs: output to a file is normally buffered in full, and text
    // held in a buffer would not show up here.
    for (int attempt = 0; attempt < 600 && output.find(warning) == std::string::npos; ++attempt) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        output = testing_support::readWholeFile(directory + "/stdout.txt");
    }
    // Must be asked before the kill. Only 0 means a child that is still running; a viewer that has
    // ended gives its pid, or -1 if the loop above already reaped it.
    const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
    // SIGKILL can't be caught, so nothing gets flushed on the way out, and the last check sees
    // only what had been written before.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(running) << "the viewer ended: " << testing_support::readWholeFile(directory + "/stderr.txt");
    EXPECT_THAT(testing_support::readWholeFile(directory + "/stdout.txt"), HasSubstr(warning));
}
