/*
 * Checks text drawing through its pixels, and checks the reports given when font.ttf can't be
 * used. The drawing tests render a string into an offscreen target, read the picture back and
 * compare either the bounding box of its lit pixels or the raw bytes. The font tests first put a
 * missing, odd, damaged or padded file in place of font.ttf, then make the first draw, which is
 * when the font gets loaded. The expected report is rebuilt from the text of the failed condition
 * and the message, so both must match the checked source word for word.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "gl/GLRenderTexture.h"
#include "support/GLTestContext.h"
#include "text/MessageOverlay.h"
#include "text/TextRenderer.h"

using check_reports::conditionReport;
using check_reports::expectReportEverywhere;
using check_reports::lineOfCheck;
using check_reports::runFailingCheck;

namespace {

// White text on black into a fresh target of the given size, with the state the frame sets for text.
testing_support::Image drawTextInto(int width, int height, const char* text, float x, float y)
{
    // The overlay's screen size stays 800 x 600 whatever the target's size, so pen coordinates
    // mean the same fraction of any picture: x = 60 is pixel 30 of 800, and pixel 60 of 1600.
    MessageOverlay::instance().screenWidth = 800;
    MessageOverlay::instance().screenHeight = 600;
    GLRenderTexture target(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    testing_support::setPostProcessState(width, height);
    target.makeCurrent();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawText(text, x, y);
    target.release();
    return testing_support::readTarget(&target);
}

// Text is white on black, so the red channel alone gives the coverage; the threshold drops the
// faint pixels at glyph edges.
bool lit(const testing_support::Image& image, int x, int y) { return image.at(x, y)[0] > 96; }

// Bounding box of lit pixels as fractions of the picture, y from the bottom.
struct Box {
    // Starts inside out, so the first lit pixel replaces all four sides. A picture with nothing
    // lit keeps left = 1 and right = 0, which the tests use as the sign of an empty picture; a lit
    // pixel always gives left below 1.
    double left = 1, right = 0, bottom = 1, top = 0;
};

Box litBox(const testing_support::Image& image)
{
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (lit(image, x, y)) {
                box.left = std::min(box.left, double(x) / image.width);
                // The far sides use x + 1 and y + 1 to include the whole pixel: one lit pixel at x
                // = 30 of 800 spans 30/800 to 31/800.
                box.right = std::max(box.right, double(x + 1) / image.width);
                box.bottom = std::min(box.bottom, double(y) / image.height);
                box.top = std::max(box.top, double(y + 1) / image.height);
            }
    return box;
}

const char* const sample = "Jaglens FXAA 2x";

}  // namespace

TEST(TextRenderer, coversTheSameFractionOfSmallAndLargePictures)
{
    const Box small = litBox(drawTextInto(800, 600, sample, 60, 600));
    const Box large = litBox(drawTextInto(1600, 1200, sample, 60, 600));
    ASSERT_LT(small.left, small.right) << "nothing drawn";
    // Within about one pixel of the small picture.
    EXPECT_NEAR(small.left, large.left, 1.5 / 800);
    EXPECT_NEAR(small.right, large.right, 1.5 / 800);
    EXPECT_NEAR(small.bottom, large.bottom, 1.5 / 600);
    EXPECT_NEAR(small.top, large.top, 1.5 / 600);
}

TEST(TextRenderer, penPositionIsInTwoUnitsPerWindowPixelWithTheBaselineOnY)
{
    // Pen (60, 1180): 30 pixels from the left, baseline 10 pixels above the bottom.
    const Box box = litBox(drawTextInto(800, 600, "HHH", 60, 1180));
    // 1180 units are 590 pixels down from the top, which leaves 10 of the 600 below the baseline.
    // H has no descender, so its lowest lit row marks the baseline.
    EXPECT_NEAR(box.bottom * 600, 10, 1.0);
    EXPECT_GE(box.left * 800, 30);
    EXPECT_LT(box.left * 800, 34);
    // 44 texels of font height drawn at half size: capitals are well under 22 pixels high.
    EXPECT_GT((box.top - box.bottom) * 600, 10);
    EXPECT_LT((box.top - box.bottom) * 600, 22);
}

TEST(TextRenderer, controlCharactersAndBytesAbove127DrawNothingAndTakeNoSpace)
{
    const testing_support::Image plain = drawTextInto(800, 600, "AB", 100, 300);
    ASSERT_LT(litBox(plain).left, 1.0) << "nothing drawn";
    // The literals are split before B and AB because a hex escape takes in every hex digit that
    // follows: "\x1fB" would be read as one escape.
    for (const char* text : {"A\nB", "A\tB", "A\x01\x1f" "B", "A\xc3\xa9" "B", "A\xe9" "B", "\x80\xff" "AB"})
        EXPECT_EQ(drawTextInto(800, 600, text, 100, 300).rgba, plain.rgba) << "text with bytes skipped: " << text;
    // A space, by contrast, moves the pen.
    EXPECT_NE(drawTextInto(800, 600, "A B", 100, 300).rgba, plain.rgba);
}

TEST(TextRenderer, leavesBlendingDisabledAndTheAtlasBound)
{
    // The first draw leaves the atlas bound, which is how the test learns its texture name.
    drawTextInto(64, 64, "x", 10, 100);
    GLint atlas = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &atlas);
    ASSERT_NE(atlas, 0);

    // Both states are moved away from the expected result, so the checks after the empty string
    // can't pass on what the first draw left behind.
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    const testing_support::Image empty = drawTextInto(64, 64, "", 10, 100);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, atlas);
    EXPECT_EQ(litBox(empty).left, 1.0) << "an empty string drew something";

    glEnable(GL_BLEND);
    drawTextInto(64, 64, "x", 10, 100);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The font is baked once per process, so each of these replaces font.ttf before the first draw
// (every test runs in its own process).
namespace {

const char* const fileSource = "text/TextRenderer.cpp";

// The size, text and position don't matter here, since the draw is expected to fail while loading
// the font.
check_reports::FailedCheck firstDraw() { return runFailingCheck([] { drawTextInto(64, 64, "x", 10, 100); }); }

check_reports::FailedCheck firstDrawWithFont(const std::string& fontBytes)
{
    testing_support::writeWholeFile("font.ttf", fontBytes);
    return firstDraw();
}

// Puts something else in the place of font.ttf.
void replaceFontWith(const std::function<int()>& make)
{
    // The name must be free first: symlink, mkdir and mkfifo all fail with EEXIST on an existing
    // path. The callback returns 0 on success and otherwise leaves the reason in errno.
    std::filesystem::remove("font.ttf");
    ASSERT_EQ(make(), 0) << std::strerror(errno);
}

std::string realFont() { return testing_support::readWholeFile(testing_support::stagedRunDirectory() + "/font.ttf"); }

std::string fileReport(const char* condition, const std::string& message)
{
    return conditionReport("TextRenderer", lineOfCheck(fileSource, condition), condition, message);
}

// The file-type check every data file read goes through.
std::string notARegularFileReport(const char* type)
{
    return check_reports::dataFileReport("findSize(bytes, reason)",
                                         std::string("\"font.ttf\" is ") + type + ", not a regular file.");
}

std::string defectReport(const std::string& defect)
{
    // The defect is a clause that completes the sentence, such as "is not a TrueType font", so it
    // is passed without the file name or the full stop.
    return conditionReport("TextRenderer", lineOfCheck("text/FontAtlas.cpp", "defect.empty()"), "defect.empty()",
                           "Font file \"font.ttf\" " + defect + ".");
}

}  // namespace

TEST(TextRendererFont, missingFontFileFailsNamingTheFileAndTheReason)
{
    std::filesystem::remove("font.ttf");
    expectReportEverywhere(firstDraw(), fileReport("file != NULL", "Could not open font file \"font.ttf\": No "
                                                                      "such file or directory."));
}

TEST(TextRendererFont, fontFileThatCanNotBeOpenedFailsWithTheSystemsReason)
{
    // A link that points to itself can't be resolved by any user, root included, so the open fails
    // with ELOOP whatever rights the test runs with.
    replaceFontWith([] { return symlink("font.ttf", "font.ttf"); });
    expectReportEverywhere(firstDraw(), fileReport("file != NULL", "Could not open font file \"font.ttf\": Too "
                                                                      "many levels of symbolic links."));
}

TEST(TextRendererFont, directoryInPlaceOfTheFontFailsAsNotARegularFile)
{
    replaceFontWith([] { return mkdir("font.ttf", 0755); });
    expectReportEverywhere(firstDraw(), notARegularFileReport("a directory"));
}

TEST(TextRendererFont, fifoInPlaceOfTheFontFailsWithoutWaitingForAWriter)
{
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain blocking open would hang this test.
    replaceFontWith([] { return mkfifo("font.ttf", 0644); });
    expectReportEverywhere(firstDraw(), notARegularFileReport("a FIFO"));
}

TEST(TextRendererFont, fileThatIsNotATrueTypeFontFailsNamingTheFile)
{
    expectReportEverywhere(firstDrawWithFont(std::string(4000, 'z')), defectReport("is not a TrueType font"));
}

TEST(TextRendererFont, truncatedFontFailsNamingTheFileInsteadOfDrawingNothing)
{
    const std::string font = realFont();
    const check_reports::FailedCheck failed = firstDrawWithFont(font.substr(0, font.size() / 2));
    const std::string prefix = "Font file \"font.ttf\" is damaged: ";
    // Just the start of the message is compared, leaving open which damage is named after the
    // colon.
    EXPECT_NE(failed.what.find("# Message: " + prefix), std::string::npos) << failed.what;
    EXPECT_EQ(failed.errorLog, failed.what);
}

TEST(TextRendererFont, fontLargerThanOneMebibyteFailsNamingTheFile)
{
    std::string padded = realFont();
    // The real font must be below the limit, or the resize would cut it instead of padding it. One
    // byte over, 1048577, is the smallest size to be refused.
    ASSERT_LT(padded.size(), 1048576u);
    padded.resize(1048577, '\0');
    expectReportEverywhere(firstDrawWithFont(padded),
                           check_reports::dataFileReport("findSize(bytes, reason)",
                                                         "File \"font.ttf\" holds 1048577 bytes, more than the "
                                                         "1048576 bytes a font file may hold."));
}

TEST(TextRendererFont, fontOfExactlyOneMebibyteIsBaked)
{
    std::string padded = realFont();
    // Exactly at the limit, so the size check must let it pass. TrueType tables are found by
    // offsets from the start of the file, so zeros added at the end don't move them.
    padded.resize(1048576, '\0');
    testing_support::writeWholeFile("font.ttf", padded);
    EXPECT_LT(litBox(drawTextInto(800, 600, "AB", 100, 300)).left, 1.0);
}
