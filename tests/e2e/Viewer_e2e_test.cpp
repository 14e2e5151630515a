// The real jaglens binary under the test's X display, driven as a user
// drives it: key releases through xdotool, pictures through imagemagick.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "support/GLTestContext.h"
#include "support/XServer.h"

namespace fs = std::filesystem;
using testing::IsEmpty;
using testing::SizeIs;
using testing_support::Image;

namespace {

// The picture in the file; an empty one (width 0) while the file is missing or not yet whole.
Image loadPicture(const std::string& path)
{
    Image picture;
    std::string reason;
    return picture.load(path, reason) ? picture : Image();
}

// Pixels in columns [left, right) and rows [top, bottom) from the top where
// the window shows something else than the view starting at column viewLeft
// shows: window pixel (x, row) is picture pixel
// (pictureLeft + (x - viewLeft) / n, pictureTop + row / n). -1 when either is
// not a whole capture of the window.
int magnifiedMismatches(const Image& window, const Image& picture, int left, int right, int top, int bottom,
                        int viewLeft, int pictureLeft, int pictureTop, int n)
{
    if (window.width != 800 || window.height != 600 || picture.width != 800 || picture.height != 600)
        return -1;
    int mismatches = 0;
    for (int row = top; row < bottom; ++row)
        for (int x = left; x < right; ++x) {
            const uint8_t* shown = window.at(x, 599 - row);
            const uint8_t* wanted = picture.at(pictureLeft + (x - viewLeft) / n, 599 - (pictureTop + row / n));
            mismatches += shown[0] != wanted[0] || shown[1] != wanted[1] || shown[2] != wanted[2];
        }
    return mismatches;
}

// Pixels that differ in the bottom row of scenes, below the overlay band and
// above the status line: rows 340 to 559 from the top of the window. -1 when
// either picture is not a whole capture of the window.
int sceneRowDifference(const Image& a, const Image& b)
{
    return magnifiedMismatches(a, b, 0, 800, 340, 560, 0, 0, 0, 1);
}

// The rows of the window above the names strip that the split and the
// magnifier draw at the bottom (28 pixels high).
const int aboveTheNames = 572;

// The viewer runs on an X server of its own, so that no other test's windows,
// focus changes or key events on the shared display reach it.
class RunningViewer : public testing::Test {
protected:
    void SetUp() override
    {
        runDirectory = testing_support::workingDirectory() + "/viewer-run";
        testing_support::copyRunData(runDirectory);
        server = std::make_unique<testing_support::XServer>();
        display = "DISPLAY=" + server->display();
        const std::string start = "exec env " + display + " " + viewerEnvironment() + " \"$0\"";
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setpgid(0, 0);
            if (chdir(runDirectory.c_str()) != 0 || !freopen("viewer-output.txt", "w", stdout))
                _exit(126);
            execl("/bin/sh", "sh", "-c", start.c_str(), JAGLENS_BINARY, (char*)nullptr);
            _exit(127);
        }
        setpgid(pid, pid);

        // Only a mapped window takes the input focus: wait until it is visible.
        window = trimmed(x("xdotool search --sync --onlyvisible --name '^Jaglens$' | head -n 1", 60));
        ASSERT_FALSE(window.empty()) << "no window titled Jaglens appeared on display " << display;
        // The window is mapped before the first frame is drawn, the longer the
        // slower the driver compiles its shaders: until then it is black, and
        // two black captures would pass for a still picture.
        ASSERT_TRUE(drawn(captureWhen(drawn))) << "the viewer drew no frame";
    }

    static bool drawn(const Image& picture)
    {
        int lit = 0;
        for (size_t i = 0; i < picture.rgba.size(); i += 4)
            lit += picture.rgba[i] + picture.rgba[i + 1] + picture.rgba[i + 2] > 0;
        return lit > 100000;
    }

    // Variables the viewer runs with, "NAME=value ...".
    virtual std::string viewerEnvironment() const { return ""; }

    void TearDown() override
    {
        if (pid > 0) {
            kill(-pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (server)
            server->stop();
    }

    static std::string trimmed(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    // A command against the viewer's display; none may hang the test.
    std::string x(const std::string& command, int timeoutSeconds = 20) const
    {
        return testing_support::commandOutput(display + " timeout " + std::to_string(timeoutSeconds) + " sh -c \"" +
                                              command + "\"");
    }

    bool viewerRunning() const
    {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == 0;
    }

    // xdotool delivers a press and a release; the viewer acts on the release.
    void type(const std::string& keys) { x("xdotool windowfocus --sync " + window + " " + keys); }

    Image capture()
    {
        const std::string path = runDirectory + "/capture.png";
        fs::remove(path);
        x("import -window " + window + " " + path);
        return loadPicture(path);
    }

    // Captures until the scene row relates to `reference` as asked, for at most 20 s:
    // a busy machine may take a while for the next frame.
    Image captureUntil(const Image& reference, bool (*wanted)(int differing))
    {
        return captureWhen([&](const Image& picture) { return wanted(sceneRowDifference(reference, picture)); }, 20);
    }

    // Two captures in a row with the same scene row.
    Image captureSteady()
    {
        Image previous = capture();
        for (int attempt = 0; attempt < 50 && viewerRunning(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Image next = capture();
            if (previous.width == 800 && next.width == 800 && sceneRowDifference(previous, next) == 0)
                return next;
            previous = next;
        }
        return previous;
    }

    // Captures until `wanted` holds for the picture, for at most `seconds`: a
    // sanitizer build on a busy machine may draw a split frame in seconds.
    template <class Wanted>
    Image captureWhen(Wanted wanted, int seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        Image picture = capture();
        while (viewerRunning() && !wanted(picture) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            picture = capture();
        }
        return picture;
    }

    // The one screenshot file once it is whole, for at most 20 s.
    Image savedScreenshot()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<std::string> saved = screenshots();
        Image file;
        while ((saved.size() != 1 || (file = loadPicture(runDirectory + "/" + saved[0])).width == 0) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            saved = screenshots();
        }
        return file;
    }

    std::vector<std::string> screenshots() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(runDirectory)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("ss_", 0) == 0 && entry.path().extension() == ".png")
                names.push_back(name);
        }
        return names;
    }

    std::string runDirectory;
    std::unique_ptr<testing_support::XServer> server;
    std::string display; // its environment: DISPLAY=:N
    std::string window;
    pid_t pid = -1;
};

bool unchanged(int differing) { return differing == 0; }
bool edgesChanged(int differing) { return differing > 100; }
bool pictureChanged(int differing) { return differing > 1000; }

TEST_F(RunningViewer, KeysChangeTheWindowPictureAndTSavesAScreenshot)
{
    type("key a"); // stop the animation: the picture holds still
    const Image still = captureSteady();
    ASSERT_EQ(still.width, 800);
    ASSERT_EQ(still.height, 600);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(sceneRowDifference(still, capture()), 0);

    type("key p"); // FXAA
    EXPECT_GT(sceneRowDifference(still, captureUntil(still, edgesChanged)), 100);

    type("keydown shift key p keyup shift"); // back to None
    EXPECT_EQ(sceneRowDifference(still, captureUntil(still, unchanged)), 0);

    type("key 3"); // 2x2 OGSSAA
    EXPECT_GT(sceneRowDifference(still, captureUntil(still, pictureChanged)), 1000);

    ASSERT_THAT(screenshots(), IsEmpty()) << "screenshots in " << runDirectory << " before T was pressed";
    type("key t");
    const Image file = savedScreenshot();
    ASSERT_THAT(screenshots(), SizeIs(1)) << "screenshots in " << runDirectory << " after one T";
    EXPECT_EQ(file.width, 800);
    EXPECT_EQ(file.height, 600);

    EXPECT_TRUE(viewerRunning()) << "the viewer ended during the test";
}

TEST_F(RunningViewer, SplitMagnifierIntermediateViewAndTheirScreenshotShowWhatTheyShould)
{
    // Every wait is for what the keys must show, so that a slow viewer (a
    // sanitizer build compiling its shaders) only takes longer.
    type("key a key o"); // a still picture, without the message overlay
    // The top right corner is plain sky once the overlay's band is gone, and the animation stopped before it.
    const Image none = captureWhen([](const Image& w) { return w.width == 800 && w.at(795, 589)[2] > 200; });
    ASSERT_EQ(none.width, 800);
    ASSERT_GT(none.at(795, 589)[2], 200) << "the overlay is still drawn";
    type("key 5"); // FXAA: the current configuration; the comparison stays preset 1 until b is pressed
    const Image fxaa = captureUntil(none, edgesChanged);
    ASSERT_GT(sceneRowDifference(none, fxaa), 100);

    // The split: FXAA on the left, none on the right, outside the divider (columns 399 and 400) and the names.
    type("key 5 key x");
    auto splitMismatches = [&](const Image& w) {
        return magnifiedMismatches(w, fxaa, 0, 399, 0, aboveTheNames, 0, 0, 0, 1) +
               magnifiedMismatches(w, none, 401, 800, 0, aboveTheNames, 400, 400, 0, 1);
    };
    EXPECT_EQ(splitMismatches(captureWhen([&](const Image& w) { return splitMismatches(w) == 0; })), 0);

    // 4x without the split: 200 x 150 picture pixels around the focus at the window's centre.
    type("key x key z key z");
    auto magnifiedMismatchesAt4x = [&](const Image& w) {
        return magnifiedMismatches(w, fxaa, 0, 800, 0, aboveTheNames, 0, 300, 225, 4);
    };
    EXPECT_EQ(magnifiedMismatchesAt4x(captureWhen([&](const Image& w) { return magnifiedMismatchesAt4x(w) == 0; })),
              0);

    // 4x with the split, the focus moved 8 pixels right: both halves the same 100 x 150 region.
    type("key x key Right");
    auto sameSpotMismatches = [&](const Image& w) {
        return magnifiedMismatches(w, fxaa, 0, 399, 0, aboveTheNames, 0, 358, 225, 4) +
               magnifiedMismatches(w, none, 401, 800, 0, aboveTheNames, 400, 358, 225, 4);
    };
    const Image magnifiedSplit = captureWhen([&](const Image& w) { return sameSpotMismatches(w) == 0; });
    EXPECT_EQ(sameSpotMismatches(magnifiedSplit), 0);

    // A screenshot holds the split magnified view as the window shows it.
    ASSERT_THAT(screenshots(), IsEmpty());
    type("key t");
    const Image file = savedScreenshot();
    ASSERT_EQ(file.width, 800);
    ASSERT_EQ(file.height, 600);
    EXPECT_EQ(magnifiedMismatches(file, magnifiedSplit, 0, 800, 0, 600, 0, 0, 0, 1), 0);

    // FXAA's luma input in place of the picture, named in the strip at the bottom.
    type("key x key z key z key i");
    const Image luma = captureWhen([&](const Image& w) { return sceneRowDifference(fxaa, w) > 50000; });
    EXPECT_GT(sceneRowDifference(fxaa, luma), 50000);
    int lit = 0;
    for (int row = aboveTheNames; row < 600; ++row)
        for (int x = 0; x < 400; ++x)
            lit += luma.at(x, 599 - row)[0] > 150;
    EXPECT_GT(lit, 200) << "no name in the strip";

    EXPECT_TRUE(viewerRunning()) << "the viewer ended during the test";
}

// A driver without timer queries. Mesa then offers OpenGL 3.2 only; the
// version overrides keep what else the viewer needs. What the line says
// there is CostLineTest's; this is the real viewer on such a driver.
class RunningViewerWithoutTimerQueries : public RunningViewer {
protected:
    std::string viewerEnvironment() const override
    {
        return "MESA_EXTENSION_OVERRIDE=-GL_ARB_timer_query MESA_GL_VERSION_OVERRIDE=4.5COMPAT "
               "MESA_GLSL_VERSION_OVERRIDE=450";
    }
};

TEST_F(RunningViewerWithoutTimerQueries, TheCostLineSaysSoAndTheViewerRunsOn)
{
    type("key a key o");
    const Image still = captureSteady();
    ASSERT_EQ(still.width, 800);
    type("key f key x");
    // The line's strip, above the names: darkened, with text on it.
    auto costLineText = [&](const Image& w) {
        if (w.width != 800)
            return 0;
        int lit = 0;
        for (int row = 550; row < 570; ++row)
            for (int x = 0; x < 800; ++x)
                lit += w.at(x, 599 - row)[0] > 200 && w.at(x, 599 - row)[2] > 200;
        return w.at(795, 599 - 560)[2] < 140 ? lit : 0;
    };
    const Image shown = captureWhen([&](const Image& w) { return costLineText(w) > 300; });
    EXPECT_GT(costLineText(shown), 300);
    EXPECT_TRUE(viewerRunning()) << "the viewer ended without timer queries";
    EXPECT_FALSE(fs::exists(runDirectory + "/error.log")) << testing_support::readWholeFile(runDirectory + "/error.log");
}

}  // namespace
