// Both programs started with standard input, output or error closed, as a
// careless launcher starts them: the first file or socket they open must not
// take the closed descriptor's place, or the X connection becomes standard
// output and the report table (or a report on standard error) is written
// into the X protocol stream, which hangs the program.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ViewerProcess.h"
#include "support/GLTestContext.h"

namespace fs = std::filesystem;

namespace {

struct ClosedStream {
    const char* name;
    int descriptor;
    const char* redirection;  // for sh: closes the descriptor before the program starts
};

void PrintTo(const ClosedStream& c, std::ostream* out) { *out << c.name; }

const ClosedStream closedStreams[] = {
    {"standardInput", 0, "0<&-"}, {"standardOutput", 1, "1>&-"}, {"standardError", 2, "2>&-"}};

// The program started in the directory with one standard descriptor closed;
// its wait status, or -1 when it had to be killed.
int runWithClosed(const ClosedStream& closed, const std::string& directory, std::vector<std::string> commandLine)
{
    commandLine.insert(commandLine.begin(), {"sh", "-c", std::string("exec \"$0\" \"$@\" ") + closed.redirection});
    return viewer_process::waitForExit(viewer_process::startProgram(directory, commandLine), std::chrono::seconds(60));
}

class ProgramWithAClosedStream : public testing::TestWithParam<ClosedStream> {};

}  // namespace

TEST_P(ProgramWithAClosedStream, measureRunsToTheEndAndWritesItsReport)
{
    const std::string directory = viewer_process::stageViewerDirectory();
    const int status = runWithClosed(GetParam(), directory,
                                     {viewer_process::measureBinary(), "--run-dir", ".", "--configs", "none",
                                      "--scenes", "geometry3d", "--frames", "2", "--timing-frames", "1", "--out",
                                      "report"});
    ASSERT_NE(status, -1) << "jaglens-measure hung; standard error:\n"
                          << testing_support::readWholeFile(directory + "/stderr.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing_support::readWholeFile(directory + "/stderr.txt");
    EXPECT_TRUE(fs::exists(directory + "/report/measure-run.txt"));
    EXPECT_FALSE(fs::exists(directory + "/error.log"));
}

// The viewer warns on standard output about a sampler the luma shader lacks,
// at start-up and at every rebuild, and runs on: the closed descriptor is
// /dev/null, not its X connection, and its window keeps drawing the
// animation (its captures change).
TEST_P(ProgramWithAClosedStream, viewerKeepsDrawingAfterItsWarnings)
{
    const std::string directory = viewer_process::stageViewerDirectory();
    const std::string luma = directory + "/shaders/generate_luma.glsl";
    std::string text = testing_support::readWholeFile(luma);
    for (size_t at = text.find("source"); at != std::string::npos; at = text.find("source", at))
        text.replace(at, 6, "frame");
    testing_support::writeWholeFile(luma, text);

    std::vector<std::string> commandLine = {"sh", "-c", std::string("exec \"$0\" ") + GetParam().redirection,
                                            JAGLENS_BINARY};
    const pid_t pid = viewer_process::startProgram(directory, commandLine);
    const std::string window = viewer_process::findViewerWindow(pid);
    std::error_code noLink;
    const fs::path inPlaceOfTheClosed =
        fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(GetParam().descriptor), noLink);
    // Start-up may take a while on a busy machine: up to ten seconds for the picture to change.
    std::string previous;
    bool drawing = false;
    for (int i = 0; i < 20 && !window.empty() && !drawing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::string file = directory + "/capture.png";
        EXPECT_EQ(std::system(("import -window " + window + " '" + file + "'").c_str()), 0);
        const std::string capture = testing_support::readWholeFile(file);
        drawing = !previous.empty() && capture != previous;
        previous = capture;
    }
    const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string standardError = testing_support::readWholeFile(directory + "/stderr.txt");
    ASSERT_FALSE(window.empty()) << "no window; standard error:\n" << standardError;
    EXPECT_TRUE(running) << "the viewer ended; standard error:\n" << standardError;
    EXPECT_EQ(inPlaceOfTheClosed, "/dev/null");
    EXPECT_TRUE(drawing) << "the window stopped drawing";
    EXPECT_FALSE(fs::exists(directory + "/error.log"));
}

INSTANTIATE_TEST_SUITE_P(Closed, ProgramWithAClosedStream, testing::ValuesIn(closedStreams),
                         [](const testing::TestParamInfo<ClosedStream>& info) { return std::string(info.param.name); });
