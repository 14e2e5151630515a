// The report page of jaglens-measure in a real browser: Debian's chromium,
// headless, renders it from the disk with every picture, and the page says
// which picture is missing when one is.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gmock/gmock.h>

#include "support/GLTestContext.h"
#include "tools/MeasureRun.h"

using testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// The browser: $CHROMIUM if set, else chromium on PATH.
std::string chromium()
{
    if (const char* chosen = std::getenv("CHROMIUM"))
        return chosen;
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string directory;
    while (std::getline(path, directory, ':'))
        if (!directory.empty() && access((fs::path(directory) / "chromium").c_str(), X_OK) == 0)
            return (fs::path(directory) / "chromium").string();
    return "";
}

// Runs chromium headless on the page with the given mode (--dump-dom, --screenshot=...);
// returns its standard output. A new empty profile each time, no background
// traffic, and no sandbox only where chromium can't have one: as root.
std::string browse(const std::string& page, const std::string& mode)
{
    const std::string browser = chromium();
    EXPECT_FALSE(browser.empty()) << "chromium is not installed (scripts/install-deps.sh installs it)";
    static int runs = 0;
    const std::string profile = testing_support::workingDirectory() + "/chromium-profile-" + std::to_string(++runs);
    const std::string command = "timeout 120 '" + browser + "' --headless --disable-gpu --disable-quic --no-first-run "
                                "--disable-background-networking --disable-component-update --disable-sync "
                                "--user-data-dir='" + profile + "'" + (geteuid() == 0 ? " --no-sandbox" : "") +
                                " --window-size=1300,4000 " + mode + " 'file://" + page + "' 2> chromium-errors.txt";
    return testing_support::commandOutput(command);
}

// The text the page's picture check left in its paragraph.
std::string pictureCheck(const std::string& dom)
{
    const size_t start = dom.find('>', dom.find("<p id=\"picture-check\""));
    const size_t end = dom.find("</p>", start);
    return start == std::string::npos || end == std::string::npos ? "(no picture check on the page)"
                                                                  : dom.substr(start + 1, end - start - 1);
}

int pixelsOfColour(const testing_support::Image& image, uint8_t r, uint8_t g, uint8_t b)
{
    int count = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        count += image.rgba[i] == r && image.rgba[i + 1] == g && image.rgba[i + 2] == b;
    return count;
}

TEST(MeasureReport, pageRendersInChromiumWithEveryPictureAndNamesOneThatIsMissing)
{
    const measure_test::ToolRun run = measure_test::runQuickMeasurement("none,smaa,tpxaa", "--out report");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = fs::absolute("report/index.html").string();

    const std::string dom = browse(page, "--dump-dom");
    // The chart, the contact sheet and four intermediate images.
    EXPECT_THAT(dom, HasSubstr("data-pictures=\"loaded\"")) << dom;
    EXPECT_EQ(pictureCheck(dom), "All 6 pictures loaded.");
    for (const char* text : {"<td>none</td>", "<td>tpxaa</td>", "<td>geometry3d</td>", "src=\"chart.png\"",
                             "src=\"contact-sheet.png\"", "src=\"intermediates/tpxaa-history.png\"",
                             "jaglens-measure " JAGLENS_VERSION})
        EXPECT_THAT(dom, HasSubstr(text));

    // What the browser drew: the chart's SMAA points and the contact sheet's background, in their exact colours.
    browse(page, "--screenshot=" + fs::absolute("page.png").string());
    testing_support::Image screenshot;
    std::string reason;
    ASSERT_TRUE(screenshot.load("page.png", reason)) << reason << "; chromium said: "
                                                     << testing_support::readWholeFile("chromium-errors.txt");
    EXPECT_EQ(screenshot.width, 1300);
    EXPECT_EQ(screenshot.height, 4000);
    EXPECT_GT(pixelsOfColour(screenshot, 214, 39, 40), 50) << "the chart's points did not render";
    EXPECT_GT(pixelsOfColour(screenshot, 40, 40, 40), 50000) << "the contact sheet did not render";

    fs::remove("report/intermediates/smaa-weights.png");
    const std::string broken = browse(page, "--dump-dom");
    EXPECT_THAT(broken, HasSubstr("data-pictures=\"missing\""));
    EXPECT_EQ(pictureCheck(broken), "Missing pictures: intermediates/smaa-weights.png");
}

// A picture run's page: the same page, its columns the pictures.
TEST(MeasureReport, pictureRunPageRendersInChromiumWithEveryPicture)
{
    testing_support::Image picture(48, 32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* pixel = picture.at(x, y);
            pixel[0] = pixel[1] = pixel[2] = 2 * y > x + 4 ? 230 : 20;
            pixel[3] = 255;
        }
    std::string reason;
    ASSERT_TRUE(picture.savePNG("stairs.png", 3, reason)) << reason;
    ASSERT_TRUE(picture.savePNG("stairs_ref.png", 3, reason)) << reason;
    const measure_test::ToolRun run = measure_test::runMeasure(
        "--run-dir '" + testing_support::workingDirectory() +
        "' --timing-frames 2 --out report --image stairs.png --reference stairs_ref.png --image stairs_ref.png");
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string dom = browse(fs::absolute("report/index.html").string(), "--dump-dom");
    // The chart, the contact sheet and five intermediate images of each picture.
    EXPECT_EQ(pictureCheck(dom), "All 12 pictures loaded.");
    for (const char* text : {"<td>stairs</td>", "<td>stairs_ref</td>", "<td>tpxaa</td>", "<td>stairs.png</td>",
                             "src=\"intermediates/stairs_ref-smaa-weights.png\"", "Edge MAE per picture",
                             "Changed pixels per picture"})
        EXPECT_THAT(dom, HasSubstr(text));
}

}  // namespace
