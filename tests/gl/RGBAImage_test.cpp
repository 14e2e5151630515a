// The one picture type: its row order against GL and against PNG files, and
// every way a save can fail without leaving a broken file behind.
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <gmock/gmock.h>

#include "app/CheckReports.h"
#include "gl/GLRenderTexture.h"
#include "gl/RGBAImage.h"
#include "support/GLTestContext.h"

using testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// A picture whose every pixel says where it is: R = x, G = y, B = 7, A = 200.
RGBAImage positions(int width, int height)
{
    RGBAImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = image.at(x, y);
            // One byte holds a coordinate only up to 255, so pictures up to 256 x 256 keep every
            // position distinct; the largest one made below is exactly that size.
            pixel[0] = uint8_t(x);
            pixel[1] = uint8_t(y);
            pixel[2] = 7;
            pixel[3] = 200;
        }
    return image;
}

TEST(RGBAImage, readBackCountsRowsUpwardsAsGLDoes)
{
    // Rows 0 and 1 red, the rest blue, drawn by GL itself.
    GLRenderTexture target(5, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    target.makeCurrent();
    glViewport(0, 0, 5, 4);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear ignores the viewport but obeys the scissor box. GL counts y from the bottom, so the
    // second clear turns only the two lowest rows red.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 5, 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    target.release();
    // The viewport is state of the context, not of the target, so the 5 x 4 one would otherwise
    // stay in force after this test.
    glViewport(0, 0, 800, 600);

    GLint readBefore = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    const RGBAImage image = RGBAImage::readBack(target);
    GLint readAfter = -1, alignment = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readAfter);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(readAfter, readBefore);
    // 4 is GL's initial pack alignment. readBack must leave it and the read framebuffer binding as
    // they were, because later GL calls depend on both.
    EXPECT_EQ(alignment, 4);

    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 4);
    EXPECT_EQ(image.at(3, 0)[0], 255);
    EXPECT_EQ(image.at(3, 1)[0], 255);
    EXPECT_EQ(image.at(3, 2)[2], 255);
    EXPECT_EQ(image.at(3, 3)[0], 0);
}

TEST(RGBAImage, readBackOfAMultisampleTargetFailsACheck)
{
    GLRenderTexture target(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false);
    // The failed check is caught and handed back as a value, so its text can be compared here. GL
    // can't read pixels directly from a multisample framebuffer.
    const check_reports::FailedCheck failed = check_reports::runFailingCheck([&] { RGBAImage::readBack(target); });
    EXPECT_THAT(failed.what, HasSubstr("A 4-sample target can't be read back"));
}

TEST(RGBAImage, savePNGWritesTheTopRowFirstAndLoadReadsItBack)
{
    // Odd width: 15-byte RGB rows.
    const RGBAImage image = positions(5, 3);
    std::string reason;
    for (int components : {3, 4}) {
        SCOPED_TRACE(components);
        ASSERT_TRUE(image.savePNG("saved.png", components, reason)) << reason;

        int width = 0, height = 0, fileComponents = 0;
        // The final 0 asks stb_image to keep the file's own component count, so the buffer has 3
        // or 4 bytes per pixel, as saved.
        stbi_uc* file = stbi_load("saved.png", &width, &height, &fileComponents, 0);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(width, 5);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(fileComponents, components);
        // The file's first row is the picture's top row, y = 2.
        EXPECT_EQ(file[0], 0);
        EXPECT_EQ(file[1], 2);
        // This is the red byte of the fifth pixel, x = 4: offset 12 in an RGB file, 16 in an RGBA
        // one.
        EXPECT_EQ(file[size_t(components) * 4], 4);
        stbi_image_free(file);

        RGBAImage loaded;
        ASSERT_TRUE(loaded.load("saved.png", reason)) << reason;
        ASSERT_EQ(loaded.width, 5);
        ASSERT_EQ(loaded.height, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(loaded.at(x, y)[0], x);
                EXPECT_EQ(loaded.at(x, y)[1], y);
                // A three-component file stores no alpha, so the 200 from positions() is lost and
                // load fills in 255.
                EXPECT_EQ(loaded.at(x, y)[3], components == 4 ? 200 : 255);
            }
    }
}

TEST(RGBAImage, loadSaysWhyAFileIsNoPicture)
{
    std::string reason;
    RGBAImage image;
    EXPECT_FALSE(image.load("absent.png", reason));
    EXPECT_EQ(reason, "Could not open image file \"absent.png\": No such file or directory.");

    ASSERT_TRUE(positions(64, 64).savePNG("whole.png", 3, reason)) << reason;
    const std::string bytes = testing_support::readWholeFile("whole.png");
    // Half the bytes still open and start like a PNG, but the picture data is cut short, so the
    // failure comes from decoding and not from opening.
    testing_support::writeWholeFile("half.png", bytes.substr(0, bytes.size() / 2));
    // Emptied so that the text checked next can only come from this load.
    reason.clear();
    EXPECT_FALSE(image.load("half.png", reason));
    EXPECT_THAT(reason, testing::StartsWith("Could not load image file \"half.png\": "));
}

TEST(RGBAImage, loadExpandsGreyAndGreyWithAlphaIntoRgba)
{
    // Grey is copied into red, green and blue; alpha comes from the file if it has one and is 255
    // otherwise.
    const struct {
        int components;
        std::vector<uint8_t> file;  // one pixel
        std::vector<uint8_t> rgba;
    } cases[] = {{1, {90}, {90, 90, 90, 255}}, {2, {90, 33}, {90, 90, 90, 33}}, {3, {1, 2, 3}, {1, 2, 3, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components);
        // The last argument is the row stride in bytes, which for a picture one pixel wide equals
        // the component count. stbi_write_png returns 0 on failure.
        ASSERT_NE(stbi_write_png("one.png", 1, 1, c.components, c.file.data(), c.components), 0);
        RGBAImage image;
        std::string reason;
        ASSERT_TRUE(image.load("one.png", reason)) << reason;
        EXPECT_EQ(image.rgba, c.rgba);
    }
}

TEST(RGBAImage, loadRefusesAPictureWiderOrTallerThanTheCallerTakesBeforeDecodingIt)
{
    std::string reason;
    ASSERT_TRUE(positions(5, 3).savePNG("five.png", 4, reason)) << reason;
    RGBAImage image;
    // The limit applies to each side separately: the height 3 would fit in 4, but the width 5
    // doesn't. A side equal to the limit is accepted, as the last load shows.
    EXPECT_FALSE(image.load("five.png", reason, 4));
    EXPECT_EQ(reason, "Image file \"five.png\" is 5 x 3 pixels; the driver's textures are at most 4 x 4.");
    EXPECT_TRUE(image.load("five.png", reason, 5)) << reason;
}

// The file size limit of this process for the lifetime of the object, with
// the signal that exceeding it sends ignored, so that write() fails instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The signal is ignored before the limit drops, since its default action would end the
        // process. Only the soft limit changes: the hard one stays, so the destructor may raise
        // the soft limit again without privileges.
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order, so the low limit is never in force with the old handler.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous;
    void (*previousHandler)(int);
};

struct FailedSave {
    const char* name;
    const char* path;
    const char* reason;
    rlim_t fileSizeLimit;  // 0: none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailedSave. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailedSave& save, std::ostream* out) { *out << save.name; }

class RGBAImageFailedSave : public testing::TestWithParam<FailedSave> {};

TEST_P(RGBAImageFailedSave, returnsTheSystemsReasonAndLeavesNoPartialFile)
{
    // An existing directory is no error here, so every parameter can run in the same working
    // directory.
    fs::create_directories("a-directory");
    std::string reason;
    bool saved = true;
    {
        // The pointer makes the limit optional. The block ends it before the expectations run,
        // because it applies to every file the process writes, including a test report.
        std::unique_ptr<FileSizeLimit> limit;
        if (GetParam().fileSizeLimit)
            limit = std::make_unique<FileSizeLimit>(GetParam().fileSizeLimit);
        // The compressed picture must come out larger than 1000 bytes, or the limited case would
        // save successfully.
        saved = positions(256, 256).savePNG(GetParam().path, 3, reason);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, GetParam().reason);
    // Asked only of the limited case, since the device and the directory exist by themselves and
    // must survive.
    if (GetParam().fileSizeLimit) {
        EXPECT_FALSE(fs::exists(GetParam().path)) << "the partly written file was left behind";
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a failed save removed a device";
}

TEST(RGBAImage, savePNGNeverWritesThroughASymbolicLinkNorWaitsForAFifosReader)
{
    testing_support::writeWholeFile("precious.txt", "precious");
    fs::create_symlink("precious.txt", "linked.png");
    // Following this link would create absent.txt, which is why its absence is checked at the end.
    fs::create_symlink("absent.txt", "dangling.png");
    // Opening a FIFO for writing normally blocks until a reader opens it, and none ever does here,
    // so a savePNG that did so would hang the test.
    ASSERT_EQ(mkfifo("pipe.png", 0644), 0);
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {{"linked.png", "it is a symbolic link, which is not followed"},
                 {"dangling.png", "it is a symbolic link, which is not followed"},
                 {"pipe.png", "it is a FIFO, not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_FALSE(positions(8, 8).savePNG(c.path, 3, reason));
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(testing_support::readWholeFile("precious.txt"), "precious");
    EXPECT_FALSE(fs::exists("absent.txt"));
    EXPECT_TRUE(fs::is_fifo("pipe.png"));
}

// The lambda turns each name into part of the test's name, so names must be unique and hold only
// letters, digits and underscores. The reasons are compared whole; those for the limit and both
// directory cases are the system's own error texts.
INSTANTIATE_TEST_SUITE_P(Cases, RGBAImageFailedSave,
                         testing::Values(FailedSave{"characterDevice", "/dev/full",
                                                    "it is a character device, not a regular file", 0},
                                         FailedSave{"fileSizeLimit", "limited.png", "File too large", 1000},
                                         FailedSave{"directory", "a-directory", "Is a directory", 0},
                                         FailedSave{"missingDirectory", "absent/x.png",
                                                    "No such file or directory", 0}),
                         [](const testing::TestParamInfo<FailedSave>& info) { return std::string(info.param.name); });

}  // namespace
