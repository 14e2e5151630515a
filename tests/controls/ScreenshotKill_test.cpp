// The real viewer killed while it saves captures: whenever the kill comes,
// no ss_*.png is left that is not a whole picture, and nothing else: a
// capture is written unnamed until it is whole.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/ViewerProcess.h"
#include "gl/RGBAImage.h"
#include "support/GLTestContext.h"

namespace fs = std::filesystem;

TEST(ScreenshotKilled, leavesNoPartialCaptureWhenTheViewerIsKilledWhileItSaves)
{
    int captures = 0, temporaries = 0;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string directory = viewer_process::stageViewerDirectory();
        const pid_t pid = viewer_process::startViewer(directory);
        const std::string window = viewer_process::findViewerWindow(pid);
        ASSERT_FALSE(window.empty()) << testing_support::readWholeFile(directory + "/stderr.txt");
        // Captures one after another; the kill lands a little later each run, somewhere in one of them.
        testing_support::commandOutput("xdotool windowfocus --sync " + window + " key t t t t t t");
        std::this_thread::sleep_for(std::chrono::milliseconds(40 * run));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("ss_", 0) != 0) {
                const bool staged = name == "shaders" || name == "textures" || name == "font.ttf" ||
                                    name == "stdout.txt" || name == "stderr.txt";
                temporaries += !staged;
                EXPECT_TRUE(staged) << name << " was left behind";
                continue;
            }
            ++captures;
            EXPECT_EQ(entry.path().extension(), ".png") << name;
            RGBAImage capture;
            std::string reason;
            EXPECT_TRUE(capture.load(entry.path().string(), reason)) << reason;
            EXPECT_EQ(capture.width, 800) << name;
            EXPECT_EQ(capture.height, 600) << name;
        }
    }
    std::printf("%d whole captures and %d other files left by 8 killed viewers\n", captures, temporaries);
}
