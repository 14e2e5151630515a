// The real jaglens binary, started as a user would (DISPLAY as inherited:
// the tests run under xvfb-run), from a copy of the working directory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "support/GLTestContext.h"

// Last: its macros (None, Bool, Status ...) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// A copy of the test's working directory (shaders/, textures/, font.ttf) for one viewer run.
std::string stageViewerDirectory()
{
    const fs::path directory = fs::current_path() / "viewer";
    fs::create_directories(directory);
    for (const char* entry : {"shaders", "textures", "font.ttf"})
        fs::copy(entry, directory / entry, fs::copy_options::recursive);
    return directory.string();
}

pid_t startViewer(const std::string& directory)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execl(JAGLENS_BINARY, JAGLENS_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The wait status of the viewer, or -1 if it is still running after the timeout (it is then killed).
int waitForExit(pid_t pid, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        while (size_t count = fread(chunk, 1, sizeof(chunk), pipe))
            output.append(chunk, count);
        pclose(pipe);
    }
    return output;
}

// The id of this viewer's window titled exactly "Jaglens", or "" once the viewer has ended or the
// timeout passed. Other tests' viewers may have windows on the same display.
std::string findViewerWindow(pid_t pid)
{
    const std::string search = "xdotool search --all --pid " + std::to_string(pid) + " --name '^Jaglens$' 2>/dev/null";
    for (int attempt = 0; attempt < 300; ++attempt) {
        const std::string found = commandOutput(search);
        if (!found.empty())
            return found.substr(0, found.find('\n'));
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// Asks the window to close as a window manager would, with a WM_DELETE_WINDOW
// message (destroying or killing it would end the viewer with an X error).
// libX11 is loaded at run time so that the test binary needs no link of its own.
bool requestClose(const std::string& windowId)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    auto setErrorHandler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    Display* display = openDisplay ? openDisplay(nullptr) : nullptr;
    if (!display || !internAtom || !sendEvent || !sync || !closeDisplay || !setErrorHandler)
        return false;
    // The default handler would end this test process if the window is already gone.
    static bool xError;
    xError = false;
    const XErrorHandler previous = setErrorHandler([](Display*, XErrorEvent*) { xError = true; return 0; });

    const Window window = std::stoul(windowId);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(internAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = sendEvent(display, window, False, NoEventMask, &event) != 0;
    sync(display, False);
    closeDisplay(display);
    setErrorHandler(previous);
    return sent && !xError;
}

}  // namespace

TEST(Viewer, failedCheckEndsWithTheReportInTheLogAndOnStandardErrorAndStatusOne)
{
    const std::string directory = stageViewerDirectory();
    fs::remove(fs::path(directory) / "shaders/sine.glsl");

    const int status = waitForExit(startViewer(directory), std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the viewer kept running";
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);

    const std::string report = check_reports::conditionReport(
        "stuff", check_reports::lineOfCheck("app/stuff.cpp", "stat(name, &fileStats) == 0"),
        "stat(name, &fileStats) == 0", "Could not 'stat' shader file \"shaders/sine.glsl\" to determine its size.");
    EXPECT_EQ(testing_support::readWholeFile(directory + "/error.log"), report);
    EXPECT_EQ(testing_support::readWholeFile(directory + "/stderr.txt"), report);
    EXPECT_FALSE(fs::exists(fs::path(directory) / "core"));
}

TEST(Viewer, opensAFixed800x600WindowTitledJaglensAndExitsZeroWhenClosed)
{
    const std::string directory = stageViewerDirectory();
    const pid_t pid = startViewer(directory);
    const std::string window = findViewerWindow(pid);
    if (window.empty()) {
        waitForExit(pid, std::chrono::seconds(1));
        FAIL() << "no window titled Jaglens; standard error:\n"
               << testing_support::readWholeFile(directory + "/stderr.txt");
    }

    const std::string hints = commandOutput("xprop -id " + window + " WM_NORMAL_HINTS");
    EXPECT_THAT(hints, HasSubstr("program specified minimum size: 800 by 600"));
    EXPECT_THAT(hints, HasSubstr("program specified maximum size: 800 by 600"));
    EXPECT_THAT(commandOutput("xdotool getwindowgeometry " + window), HasSubstr("Geometry: 800x600"));
    EXPECT_THAT(commandOutput("xprop -id " + window + " WM_NAME"), HasSubstr("= \"Jaglens\""));

    // Let it draw a few frames before closing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(requestClose(window)) << "standard error:\n"
                                      << testing_support::readWholeFile(directory + "/stderr.txt");
    const int status = waitForExit(pid, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "the viewer did not end after its window was closed";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing_support::readWholeFile(directory + "/stderr.txt");
    EXPECT_FALSE(fs::exists(fs::path(directory) / "error.log"));
}
