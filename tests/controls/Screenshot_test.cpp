/*
 * Takes captures with the T key and decodes the written PNG to compare it, pixel by pixel, with
 * the window or the buffer it should show. Tests that go through the viewer draw a still frame
 * first, release T, and learn the file's name or the reason for a failure from the last overlay
 * message. The tests of naming and of short writes without hard links call writeNewFile and
 * captureOutcome directly. Two guard classes make the file system fail for as long as they live;
 * they change state of the whole process, so they are held in narrow scopes. Files land in the
 * working directory.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stb_image.h>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"

using testing_support::Image;
using viewer_testing::lastMessage;
using viewer_testing::ViewerTest;

namespace {

// An 8-bit RGB PNG decoded as stored: row 0 at the top.
struct Png {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> rgb;
    // Counts three bytes a pixel: in a picture 800 wide, (2, 1) starts at byte (800 + 2) * 3 =
    // 2406.
    const uint8_t* at(int x, int rowFromTop) const { return &rgb[(size_t(rowFromTop) * width + x) * 3]; }
};

// Asking for 0 channels keeps the number stored in the file, so that a test can tell RGB from
// RGBA. When decoding fails rgb stays empty; the tests assert the size before they compare, as a
// picture without rows would show no difference.
Png loadPng(const std::string& path)
{
    Png png;
    stbi_uc* pixels = stbi_load(path.c_str(), &png.width, &png.height, &png.components, 0);
    if (pixels) {
        png.rgb.assign(pixels, pixels + size_t(png.width) * png.height * png.components);
        stbi_image_free(pixels);
    }
    return png;
}

// The reentrant localtime_r fills a struct of the caller's. The stamp takes 19 characters and the
// terminator, well within 32.
std::string localStamp(time_t when)
{
    char stamp[32];
    struct tm local;
    localtime_r(&when, &local);
    strftime(stamp, sizeof(stamp), "%Y-%m-%d_%H-%M-%S", &local);
    return stamp;
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Pixels of the file that differ from `image` read upside down (GL's bottom row is the file's last).
int pixelsDifferingFrom(const Png& png, const Image& image)
{
    int differing = 0;
    for (int row = 0; row < png.height; ++row)
        for (int x = 0; x < png.width; ++x) {
            const uint8_t* f = png.at(x, row);
            const uint8_t* g = image.at(x, image.height - 1 - row);
            differing += f[0] != g[0] || f[1] != g[1] || f[2] != g[2];
        }
    return differing;
}

// "ss_YYYY-MM-DD_HH-MM-SS.png", or with "_N" before ".png".
bool isScreenshotName(const std::string& name)
{
    // A d in the shape stands for one digit; the other characters must match as they are. The
    // shortest name that passes has 22 + 4 = 26 characters.
    const std::string shape = "ss_dddd-dd-dd_dd-dd-dd";
    const std::string extension = ".png";
    if (name.size() < shape.size() + extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    // The cast matters: isdigit is undefined for a negative char other than EOF.
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != shape[i])
            return false;
    // What lies between stamp and extension: empty for a first capture, "_2" for a second. A bare
    // "_" is refused below by the size test.
    const std::string suffix = name.substr(shape.size(), name.size() - extension.size() - shape.size());
    if (suffix.empty())
        return true;
    return suffix.size() >= 2 && suffix[0] == '_' &&
           std::all_of(suffix.begin() + 1, suffix.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The read and draw framebuffer bindings.
std::pair<GLint, GLint> framebufferBindings()
{
    GLint read = -1, draw = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    return {read, draw};
}

// The text after prefix, or empty when message does not start with it.
std::string after(const std::string& message, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start, so a prefix found later in
    // the message does not count.
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : std::string();
}

class ScreenshotTest : public ViewerTest {
protected:
    // Takes a screenshot with T and returns the name it confirms, empty if none.
    std::string captureWithT()
    {
        // The name is read from the message the key posts, so a refused capture comes back as an
        // empty string.
        release(GLFW_KEY_T);
        const std::string name = after(lastMessage(), "Saved screenshot as ");
        return isScreenshotName(name) ? name : std::string();
    }
};

TEST_F(ScreenshotTest, TSavesWhatTheWindowShowsAsAnRgbPngNamedByLocalTime)
{
    renderStillFrame();
    const auto bindings = framebufferBindings();
    // The second may change during the capture, so the stamps from just before and just after it
    // are both accepted.
    const time_t before = time(nullptr);
    const std::string name = captureWithT();
    const time_t after = time(nullptr);
    ASSERT_FALSE(name.empty()) << lastMessage();
    EXPECT_EQ(framebufferBindings(), bindings);
    EXPECT_TRUE(name == "ss_" + localStamp(before) + ".png" || name == "ss_" + localStamp(after) + ".png") << name;

    const Png png = loadPng(name);
    ASSERT_EQ(png.width, 800);
    ASSERT_EQ(png.height, 600);
    EXPECT_EQ(png.components, 3);
    EXPECT_EQ(pixelsDifferingFrom(png, testing_support::readTarget(m.outputBuffer)), 0);

    // Top row first: the status line lies in the file's last rows, sky in its first.
    int statusLit = 0, topLit = 0;
    // Counts pixels strong in both red and green. A file written upside down would have the bright
    // status text in its first rows and fail both expectations.
    for (int x = 0; x < 800; ++x) {
        for (int row = 580; row < 600; ++row)
            statusLit += png.at(x, row)[0] > 230 && png.at(x, row)[1] > 230;
        for (int row = 0; row < 10; ++row)
            topLit += png.at(x, row)[0] > 230 && png.at(x, row)[1] > 230;
    }
    EXPECT_GT(statusLit, 500);
    EXPECT_EQ(topLit, 0);
}

TEST_F(ScreenshotTest, InSmaaModeTheFileHoldsThePostProcessedOutputNotTheResolvedFrame)
{
    release(GLFW_KEY_6);
    renderStillFrame();
    // Mark the resolved frame so that a capture from it would show.
    m.resolveBuffer->makeCurrent();
    // Magenta fills the resolved frame after the render, and no frame is drawn before T that would
    // replace it. A capture from the wrong buffer would then be uniformly magenta.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m.resolveBuffer->release();

    const std::string name = captureWithT();
    ASSERT_FALSE(name.empty()) << lastMessage();
    const Png png = loadPng(name);
    ASSERT_EQ(png.width, 800);
    EXPECT_EQ(pixelsDifferingFrom(png, testing_support::readTarget(m.outputBuffer)), 0);
    // Shows that the mark was still there: more than 400,000 of the 480,000 pixels must differ, or
    // the comparison above would prove little.
    EXPECT_GT(pixelsDifferingFrom(png, testing_support::readTarget(m.resolveBuffer)), 400000);
}

TEST_F(ScreenshotTest, ASupersampledPictureIsAveragedDownToTheWindowSize)
{
    release(GLFW_KEY_3);
    renderStillFrame();
    const std::string name = captureWithT();
    ASSERT_FALSE(name.empty()) << lastMessage();
    const Png png = loadPng(name);
    ASSERT_EQ(png.width, 800);
    ASSERT_EQ(png.height, 600);

    // Halving with linear filtering samples between four texels: their mean.
    const Image output = testing_support::readTarget(m.outputBuffer);
    int offBy = 0;
    for (int row = 0; row < 600; ++row)
        for (int x = 0; x < 800; ++x)
            for (int c = 0; c < 3; ++c) {
                const int y = 599 - row;
                // Adding 2 before dividing by 4 rounds to nearest: a sum of 10 gives 3, not 2. A
                // difference of up to 2 levels is allowed for the precision of the filter.
                const int mean = (output.at(2 * x, 2 * y)[c] + output.at(2 * x + 1, 2 * y)[c] +
                                  output.at(2 * x, 2 * y + 1)[c] + output.at(2 * x + 1, 2 * y + 1)[c] + 2) / 4;
                offBy += std::abs(png.at(x, row)[c] - mean) > 2;
            }
    EXPECT_EQ(offBy, 0);
}

TEST_F(ScreenshotTest, TheFileHoldsTheSplitMagnifiedOrIntermediateViewTheWindowShows)
{
    release(GLFW_KEY_6);
    // The keys build on each other: each view starts from the one before. The second X therefore
    // turns the split off and leaves 2x and the edges on.
    const struct {
        const char* name;
        int key;
    } views[] = {{"split", GLFW_KEY_X}, {"split at 2x", GLFW_KEY_Z}, {"split at 2x, SMAA edges", GLFW_KEY_I},
                 {"2x, SMAA edges, no split", GLFW_KEY_X}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        release(view.key);
        renderStillFrame();
        const Image window = testing_support::readFramebuffer(0, 800, 600);
        const std::string name = captureWithT();
        ASSERT_FALSE(name.empty()) << lastMessage();
        const Png png = loadPng(name);
        ASSERT_EQ(png.width, 800);
        ASSERT_EQ(png.height, 600);
        EXPECT_EQ(pixelsDifferingFrom(png, window), 0);
        // Makes sure the view really differs from the plain output, so that a capture of the
        // output buffer could not pass as the composed window.
        EXPECT_GT(pixelsDifferingFrom(png, testing_support::readTarget(m.outputBuffer)), 10000);
    }
}

// A file size limit of 1000 bytes while it lives: it stops root too, and a
// write then comes up short.
class SmallFileSizeLimit {
public:
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
    // EFBIG, which the code under test can report.
    SmallFileSizeLimit() : previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit tiny = previous;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // limit again without privileges.
        tiny.rlim_cur = 1000;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }
    ~SmallFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    struct rlimit previous;
    void (*previousHandler)(int);
};

// Stands for a file system without hard links (FAT, many FUSE and network
// mounts): every link of an unnamed file fails as it fails there.
class WithoutHardLinks {
public:
    WithoutHardLinks() : previous(linkUnnamedFile)
    {
        // A lambda without captures converts to the plain function pointer. It fails as the system
        // call would, with -1 and the reason in errno.
        linkUnnamedFile = [](int, const char*) {
            errno = EPERM;
            return -1;
        };
    }
    // The pointer is shared by the whole process, so without this the later tests would run
    // without links too.
    ~WithoutHardLinks() { linkUnnamedFile = previous; }

private:
    int (*previous)(int, const char*);
};

// The parameter is true for the run without hard links.
class ScreenshotName : public testing::TestWithParam<bool> {};

TEST_P(ScreenshotName, ASecondCaptureInTheSameSecondGetsTheNextFreeSuffixAndNoTemporaryRemains)
{
    // Held by pointer so that the guard exists only in one of the two runs, yet lives to the end
    // of the test.
    std::unique_ptr<WithoutHardLinks> withoutHardLinks;
    if (GetParam())
        withoutHardLinks = std::make_unique<WithoutHardLinks>();
    const char* stamp = "2024-01-31_09-05-07";
    // With _3 already taken, three captures must get the plain name, then _2, then _4: the search
    // steps over the existing file and leaves its content alone.
    testing_support::writeWholeFile("ss_2024-01-31_09-05-07_3.png", "earlier capture");
    for (const char* expected : {"ss_2024-01-31_09-05-07.png", "ss_2024-01-31_09-05-07_2.png",
                                 "ss_2024-01-31_09-05-07_4.png"}) {
        EXPECT_EQ(captureOutcome(writeNewFile(std::string("ss_") + stamp + ".png", std::string("png of ") + expected)),
                  std::string("Saved screenshot as ") + expected);
        EXPECT_EQ(testing_support::readWholeFile(expected), std::string("png of ") + expected);
    }
    EXPECT_EQ(testing_support::readWholeFile("ss_2024-01-31_09-05-07_3.png"), "earlier capture");
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".jaglens-capture"), std::string::npos) << entry.path();
}

// The generator gives the two runs readable names in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(FileSystems, ScreenshotName, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "withoutHardLinks" : "withHardLinks");
                         });

// Where links fail every capture used to be refused ("Operation not
// permitted"); the file is now created under its name, whole.
TEST_F(ScreenshotTest, WithoutHardLinksTheCaptureIsCreatedUnderItsNameWhole)
{
    renderStillFrame();
    const Image window = testing_support::readFramebuffer(0, 800, 600);
    std::string name;
    {
        const WithoutHardLinks withoutHardLinks;
        name = captureWithT();
    }
    ASSERT_FALSE(name.empty()) << lastMessage();
    const Png png = loadPng(name);
    ASSERT_EQ(png.width, 800);
    ASSERT_EQ(png.height, 600);
    EXPECT_EQ(pixelsDifferingFrom(png, window), 0);
}

// A write that comes up short removes the file it created under its name.
TEST(ScreenshotNameWithoutHardLinks, AFileThatCanNotBeWrittenCompletelyIsRemovedAndTheNameKept)
{
    const WithoutHardLinks withoutHardLinks;
    NewFile file;
    {
        // The 5000 bytes exceed the limit of 1000, so the write fails part way. The scope ends
        // before the checks, which leaves the test's own output unlimited.
        const SmallFileSizeLimit limit;
        file = writeNewFile("ss_2024-01-31_09-05-07.png", std::string(5000, 'p'));
    }
    EXPECT_EQ(captureOutcome(file), "Could not save screenshot as ss_2024-01-31_09-05-07.png: File too large");
    EXPECT_FALSE(std::filesystem::exists("ss_2024-01-31_09-05-07.png"));
}

TEST_F(ScreenshotTest, ADirectoryWhereNoFileCanBeCreatedGetsTheNoNameMessage)
{
    renderStillFrame(); // the font is read at the first frame, from the working directory
    // Root may write anywhere, but not into a directory that no longer exists.
    const std::string gone = testing_support::workingDirectory() + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    const auto bindings = framebufferBindings();
    release(GLFW_KEY_T);
    const std::string message = lastMessage();
    // Returns before the checks, because the process stands in a removed directory until then. The
    // message was copied above.
    ASSERT_EQ(chdir(testing_support::workingDirectory().c_str()), 0);
    EXPECT_EQ(framebufferBindings(), bindings) << "the frame's framebuffer bindings were left changed";

    const std::string quoted = after(message, "Could not save screenshot: no file \"");
    const std::string ending = "\" could be created.";
    ASSERT_GT(quoted.size(), ending.size()) << message;
    EXPECT_EQ(quoted.substr(quoted.size() - ending.size()), ending) << message;
    const std::string name = quoted.substr(0, quoted.size() - ending.size());
    // isScreenshotName also accepts a suffix, so the length is compared as well: the message must
    // give the plain name without _N.
    EXPECT_TRUE(isScreenshotName(name) && name.size() == std::string("ss_2024-01-31_09-05-07.png").size()) << message;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ScreenshotTest, AFileThatCanNotBeWrittenCompletelyIsRemovedAndReportedWithTheReason)
{
    renderStillFrame();
    const auto bindings = framebufferBindings();
    {
        // Even compressed, the picture of the scene takes more than 1000 bytes, so the limit is
        // reached while it is written.
        const SmallFileSizeLimit limit;
        release(GLFW_KEY_T);
    }
    EXPECT_EQ(framebufferBindings(), bindings);

    const std::string message = lastMessage();
    const std::string reason = ": File too large";
    // Must hold before the subtraction below: the sizes are unsigned, and a shorter message would
    // wrap round to a huge position.
    ASSERT_GT(message.size(), reason.size()) << message;
    EXPECT_EQ(message.substr(message.size() - reason.size()), reason) << message;
    // Cutting the reason off the end and the prefix off the front leaves the bare file name, which
    // is then looked up on disk.
    const std::string name = after(message.substr(0, message.size() - reason.size()), "Could not save screenshot as ");
    ASSERT_TRUE(isScreenshotName(name)) << message;
    EXPECT_FALSE(fileExists(name));
}

}  // namespace
