// The report page of jaglens-measure in a real browser: Debian's chromium,
// headless, renders it from the disk at 1280 pixels. Checked by the DOM (the
// verdict, the chart's names, the baseline's changes) and by the pixels and
// the layout the browser drew (the front line, the height, what shows
// without scrolling).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gmock/gmock.h>

#include "support/GLTestContext.h"
#include "app/stuff.h"
#include "measure/report/Baseline.h"
#include "tools/MeasureRun.h"

using testing::HasSubstr;
using testing::Not;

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

const int pageWidth = 1280, windowHeight = 800;

// Runs chromium headless on the page with the given mode (--dump-dom, --screenshot=...);
// returns its standard output. A new empty profile each time, no background
// traffic, and no sandbox only where chromium can't have one: as root.
std::string browse(const std::string& page, const std::string& mode, int height = windowHeight)
{
    const std::string browser = chromium();
    EXPECT_FALSE(browser.empty()) << "chromium is not installed (scripts/install-deps.sh installs it)";
    static int runs = 0;
    const std::string profile = testing_support::workingDirectory() + "/chromium-profile-" + std::to_string(++runs);
    const std::string command = "timeout 120 '" + browser + "' --headless --disable-gpu --disable-quic --no-first-run "
                                "--disable-background-networking --disable-component-update --disable-sync "
                                "--hide-scrollbars --user-data-dir='" + profile + "'" +
                                (geteuid() == 0 ? " --no-sandbox" : "") + " --window-size=" +
                                std::to_string(pageWidth) + "," + std::to_string(height) + " " + mode + " 'file://" +
                                page + "' 2> chromium-errors.txt";
    return testing_support::commandOutput(command);
}

// What the browser laid out, read by a script the test adds to a copy of
// the page (the page itself has none): the page's size and where the
// verdict and the chart end.
struct Layout {
    int height = 0, width = 0, verdictBottom = 0, chartBottom = 0, brokenPictures = -1;
};

// Runs the script's body on a copy of the page once it has loaded; the body
// leaves its findings as text in `found`, which this returns.
std::string measuredInBrowser(const std::string& page, const std::string& body)
{
    const std::string measured = (fs::path(page).parent_path() / "measured-by-the-test.html").string();
    std::string html = testing_support::readWholeFile(page);
    html.replace(html.rfind("</body>"), 7,
                 "<script>window.addEventListener('load', function () { var found = '';" + body +
                     "  document.body.setAttribute('data-found', found);"
                     "});</script></body>");
    testing_support::writeWholeFile(measured, html);
    const std::string dom = browse(measured, "--dump-dom");
    fs::remove(measured);
    const size_t at = dom.find("data-found=\"");
    EXPECT_NE(at, std::string::npos) << "the browser laid nothing out: " << dom.substr(0, 300);
    return at == std::string::npos ? "" : dom.substr(at + 12, dom.find('"', at + 12) - at - 12);
}

Layout layoutOf(const std::string& page)
{
    const std::string found = measuredInBrowser(
        page, "  var e = document.documentElement;"
              "  function bottom(id) {"
              "    return Math.round(document.getElementById(id).getBoundingClientRect().bottom); }"
              "  var broken = 0; document.querySelectorAll('img:not([loading=lazy])').forEach(function (i) {"
              "    if (!i.complete || i.naturalWidth === 0) broken++; });"
              "  found = [e.scrollHeight, e.scrollWidth, bottom('verdict'), bottom('chart'), broken].join(' ');");
    Layout layout;
    std::istringstream(found) >> layout.height >> layout.width >> layout.verdictBottom >> layout.chartBottom >>
        layout.brokenPictures;
    return layout;
}

int pixelsOfColour(const testing_support::Image& image, uint8_t r, uint8_t g, uint8_t b)
{
    int count = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        count += image.rgba[i] == r && image.rgba[i + 1] == g && image.rgba[i + 2] == b;
    return count;
}

// The text of the first element with this id.
std::string elementText(const std::string& dom, const std::string& id)
{
    const size_t start = dom.find('>', dom.find("id=\"" + id + "\""));
    const size_t end = dom.find("</", start);
    return start == std::string::npos || end == std::string::npos ? "(no " + id + " on the page)"
                                                                   : dom.substr(start + 1, end - start - 1);
}

// The CSV rewritten: `edit` changes the fields of each row, by column name.
void editCsv(const std::string& path, const std::function<void(std::map<std::string, std::string>&)>& edit)
{
    std::istringstream lines(testing_support::readWholeFile(path));
    std::string line, out;
    std::getline(lines, line);
    const std::vector<std::string> header = measure_test::splitFields(line, ',');
    out = line + "\n";
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = measure_test::splitFields(line, ',');
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size(); ++i)
            row[header[i]] = fields[i];
        edit(row);
        for (size_t i = 0; i < header.size(); ++i) {
            const std::string& field = row[header[i]];
            out += (i ? "," : "") + (field.find(',') != std::string::npos ? "\"" + field + "\"" : field);
        }
        out += "\n";
    }
    testing_support::writeWholeFile(path, out);
}

TEST(MeasureReport, verdictChartAndContactSheetRenderInChromiumAndTheTopAnswersWithoutScrolling)
{
    const measure_test::ToolRun run =
        measure_test::runQuickMeasurement("p1,none,smaa,tpxaa,p8", "--scenes geometry3d,subpixel --out report");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = fs::absolute("report/index.html").string();
    const std::string html = testing_support::readWholeFile(page);
    EXPECT_THAT(html, Not(HasSubstr("<script"))) << "the page needs no script";

    const std::string dom = browse(page, "--dump-dom");
    // The verdict names a configuration on the front, as the table marks it.
    const std::string headline = elementText(dom, "verdict-headline");
    bool namesOneOnTheFront = false;
    for (const char* name : {"p1-none, none", "smaa", "tpxaa", "p8-best"})
        if (headline.find(std::string(": ") + name + " (") != std::string::npos)
            namesOneOnTheFront = namesOneOnTheFront ||
                                 dom.find(std::string("<tr class=\"front\"><td>") + name + "</td>") !=
                                     std::string::npos;
    EXPECT_TRUE(namesOneOnTheFront) << headline;
    EXPECT_THAT(dom, HasSubstr("interquartile ranges (IQR, the middle half of the timed frames) do not overlap"));
    // Every point of the main chart is named, the configurations of one setting together.
    const std::string chart = dom.substr(dom.find("<section id=\"chart\">"));
    for (const char* name : {"p1-none, none", "smaa", "tpxaa", "p8-best"})
        EXPECT_THAT(chart.substr(0, chart.find("</svg>")), HasSubstr(std::string("lengthAdjust=\"spacingAndGlyphs\" "
                                                                                 "stroke=\"#fff\" stroke-width=\"3\" "
                                                                                 "paint-order=\"stroke\">") +
                                                                     name + "</text>"))
            << name;
    // The contact sheet: the reference once per cell, and every configuration's crop, difference and motion.
    EXPECT_EQ(dom.find("src=\"crops/subpixel/comparison.png\""), dom.rfind("src=\"crops/subpixel/comparison.png\""));
    for (const char* file : {"crops/subpixel/comparison.png", "crops/geometry3d/tpxaa.png",
                             "crops/geometry3d/p8-best-difference.png", "crops/subpixel/smaa-motion.png"})
        EXPECT_THAT(dom, HasSubstr(file));
    EXPECT_THAT(dom, HasSubstr("@keyframes motion-3-160"));
    EXPECT_THAT(dom, HasSubstr("<figcaption><b>p1-none, none</b> edge MAE "));
    EXPECT_THAT(dom, HasSubstr("<details id=\"intermediates\">"));

    // At 1280 pixels: no sideways scrolling, the verdict and the chart in the
    // first window, and the whole page short (the default run's 13
    // configurations and six cells fill about 3,700 pixels).
    const Layout layout = layoutOf(page);
    EXPECT_LE(layout.width, pageWidth);
    EXPECT_LE(layout.verdictBottom, windowHeight);
    EXPECT_LE(layout.chartBottom, windowHeight);
    EXPECT_LE(layout.height, 2600);
    EXPECT_EQ(layout.brokenPictures, 0);

    // What the browser drew: the front line, the verdict's box, the crops'
    // frames. The shot is as tall as the page may be, so the contact sheet
    // under the frame-time strip and the FLIP table is in it.
    browse(page, "--screenshot=" + fs::absolute("page.png").string(), 2600);
    testing_support::Image screenshot;
    std::string reason;
    ASSERT_TRUE(screenshot.load("page.png", reason)) << reason << "; chromium said: "
                                                     << testing_support::readWholeFile("chromium-errors.txt");
    EXPECT_EQ(screenshot.width, pageWidth);
    EXPECT_GT(pixelsOfColour(screenshot, 44, 160, 44), 200) << "the front line did not render";
    EXPECT_GT(pixelsOfColour(screenshot, 214, 39, 40), 30) << "the SMAA point did not render";
    EXPECT_GT(pixelsOfColour(screenshot, 238, 246, 238), 20000) << "the verdict's box did not render";
    EXPECT_GT(pixelsOfColour(screenshot, 40, 40, 40), 5000) << "the contact sheet did not render";
}

TEST(MeasureReport, baselineColumnsShowAKnownChangeAndItsVerdict)
{
    const std::string options = "--scenes geometry3d,subpixel ";
    ASSERT_EQ(measure_test::runQuickMeasurement("none,smaa", options + "--out before").status, 0);
    // The baseline as it would be had smaa's edge error been one level higher,
    // with spreads so wide that no cost can differ from it.
    fs::copy("before", "edited", fs::copy_options::recursive);
    editCsv("edited/measure.csv", [](std::map<std::string, std::string>& row) {
        if (row["configuration"] == "smaa")
            row["edge_mae"] = std::to_string(std::strtod(row["edge_mae"].c_str(), nullptr) + 1.0);
        for (const char* cost : {"frame_ms", "post_ms"}) {
            row[std::string(cost) + "_q1"] = "0";
            row[std::string(cost) + "_q3"] = "100000";
        }
    });
    const measure_test::ToolRun run =
        measure_test::runQuickMeasurement("none,smaa,pxaa", options + "--baseline edited --out report");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("better: smaa; no change beyond the noise: none."));
    EXPECT_THAT(run.out, HasSubstr("Not in the baseline: pxaa."));
    EXPECT_THAT(run.out,
                testing::ContainsRegex("\n\\| smaa \\| [0-9.]+ \\| -1\\.00 \\| .* \\| better \\(edge error\\) \\|"));

    const std::string dom = browse(fs::absolute("report/index.html").string(), "--dump-dom");
    EXPECT_THAT(elementText(dom, "baseline-verdict"), HasSubstr("better: smaa; no change beyond the noise: none."));
    const std::string table = dom.substr(dom.find("<caption>Change since the baseline, all cells pooled</caption>"));
    const size_t row = table.find("<tr><td>smaa</td>");
    ASSERT_NE(row, std::string::npos) << table;
    const std::string smaa = table.substr(row, table.find("</tr>", row) - row);
    EXPECT_THAT(smaa, HasSubstr("<td class=\"number\">-1.00</td>"));
    EXPECT_THAT(smaa, HasSubstr("<td>better (edge error)</td>"));
    EXPECT_THAT(table.substr(0, table.find("</table>")), HasSubstr("<td>no change beyond the noise</td>"));
    EXPECT_THAT(dom, HasSubstr("<caption>Change of edge MAE per cell since the baseline</caption>"));
}

// The chart's arrows in a mode's colour as the browser laid them out: how
// many there are in the main chart and how many of those have a visible
// box, and the main chart's value axis.
struct DrawnArrows {
    int arrows = -1, visible = -1;
    std::string valueAxis;
};

DrawnArrows arrowsOf(const std::string& page, const std::string& colour)
{
    std::istringstream found(measuredInBrowser(
        page, "  var arrows = document.querySelectorAll('#chart .baseline-arrow[stroke=\"" + colour +
                  "\"]'), visible = 0;"
                  "  arrows.forEach(function (a) { var r = a.getBoundingClientRect();"
                  "    if (r.width + r.height > 4) visible++; });"
                  "  var axis = '';"
                  "  document.querySelectorAll('#chart svg text').forEach(function (t) {"
                  "    if (t.getAttribute('transform')) axis = t.textContent; });"
                  "  found = arrows.length + ' ' + visible + ' ' + axis;"));
    DrawnArrows drawn;
    found >> drawn.arrows >> drawn.visible;
    std::getline(found >> std::ws, drawn.valueAxis);
    return drawn;
}

TEST(MeasureReport, aHistoryOfBaselinesDrawsArrowsToThisRunOnTheFlipAxis)
{
    const std::string options = "--scenes geometry3d,subpixel ";
    ASSERT_EQ(measure_test::runQuickMeasurement("none,smaa", options + "--out first").status, 0);
    // An older run in which smaa cost 20 ms more and had 0.02 more FLIP,
    // and a second one in which it had 0.01 more: two arrows for smaa.
    for (const auto& [name, step] : {std::make_pair("older", 2.0), std::make_pair("newer", 1.0)}) {
        fs::copy("first", name, fs::copy_options::recursive);
        const double by = step;
        editCsv(std::string(name) + "/measure.csv", [by](std::map<std::string, std::string>& row) {
            if (row["configuration"] != "smaa")
                return;
            row["flip_mean"] = std::to_string(std::strtod(row["flip_mean"].c_str(), nullptr) + 0.01 * by);
            for (const char* column : {"frame_ms", "frame_ms_q1", "frame_ms_q3"})
                row[column] = std::to_string(std::strtod(row[column].c_str(), nullptr) + 10.0 * by);
        });
    }
    const measure_test::ToolRun run = measure_test::runQuickMeasurement(
        "none,smaa", options + "--baseline older --baseline newer --error flip --out report");
    ASSERT_EQ(run.status, 0) << run.err;
    // The tables compare with the last baseline.
    EXPECT_THAT(run.out, HasSubstr("Since the baseline newer ("));

    const std::string page = fs::absolute("report/index.html").string();
    const DrawnArrows drawn = arrowsOf(page, "#d62728");
    EXPECT_EQ(drawn.valueAxis, "mean FLIP");
    // SMAA's two steps, in its colour.
    EXPECT_EQ(drawn.arrows, 2);
    EXPECT_EQ(drawn.visible, 2);
    const std::string dom = browse(page, "--dump-dom");
    EXPECT_THAT(dom, HasSubstr("All cells: FLIP against the whole frame's cost"));
    EXPECT_THAT(dom, HasSubstr("Arrows lead from each configuration's point in the earlier runs"));
    EXPECT_THAT(dom, HasSubstr("Mean FLIP per scene cell"));
    EXPECT_THAT(dom, HasSubstr("-flip.png\""));
    // Each tile shows its difference, or its FLIP map once that tab is chosen.
    const std::string shown = measuredInBrowser(
        page, "  function shown(kind) { var n = 0;"
              "    document.querySelectorAll('#panel-0 img.' + kind).forEach(function (i) {"
              "      if (i.getBoundingClientRect().width > 0) n++; });"
              "    return n; }"
              "  var before = [shown('difference'), shown('flip')];"
              "  document.getElementById('map-flip').click();"
              "  found = before.concat([shown('difference'), shown('flip')]).join(' ');");
    EXPECT_EQ(shown, "2 0 0 2");
}

// A picture run's page: the same layout, its cells the pictures, no motion for a still picture.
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

    const std::string page = fs::absolute("report/index.html").string();
    const std::string dom = browse(page, "--dump-dom");
    for (const char* text : {"<td>stairs</td>", "<td>stairs_ref</td>", "<td>tpxaa</td>", "<td>stairs.png</td>",
                             "src=\"intermediates/stairs_ref-smaa-weights.png\"", "Edge MAE per picture",
                             "Changed pixels per picture", "src=\"crops/picture-1/comparison.png\"",
                             "src=\"crops/picture-2/fxaa-difference.png\"", "<label for=\"pick-1\">stairs_ref</label>"})
        EXPECT_THAT(dom, HasSubstr(text));
    EXPECT_THAT(elementText(dom, "verdict-headline"), HasSubstr("Best for its cost"));
    EXPECT_THAT(dom, Not(HasSubstr("class=\"motion")));
    const Layout layout = layoutOf(page);
    EXPECT_LE(layout.width, pageWidth);
    EXPECT_LE(layout.chartBottom, windowHeight);
    EXPECT_EQ(layout.brokenPictures, 0);
}

// Shell words for any text: in single quotes, each quote of its own closed, escaped and reopened.
std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Bytes a terminal or a viewer would act on: C0 controls but the line break, DEL, 8-bit C1, UTF-8 C1.
std::string controlBytesIn(const std::string& text)
{
    std::string found;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool utf8Control = c == 0xC2 && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x80 &&
                                 (unsigned char)text[i + 1] <= 0x9F;
        const bool strayByte = c >= 0x80 && c <= 0xBF && (i == 0 || (unsigned char)text[i - 1] < 0x80);
        if ((c < 0x20 && c != '\n') || c == 0x7F || utf8Control || strayByte)
            found += formatString(" 0x%02x at %zu", c, i);
    }
    return found;
}

// Hostile names from a seeded generator: pieces that mean something to
// Markdown, HTML or a spreadsheet make the pictures' names, and control
// sequences the directories they lie in. No byte of them may reach the
// terminal, the table or the page raw; the page runs no script; the CSV
// starts no formula and its reader gets every name back as it was.
TEST(MeasureReport, hostileNamesAndPathsAreShownEscapedEverywhereAndReadBackExactly)
{
    const std::vector<std::string> namePieces = {
        "<img src=x onerror=\"document.body.setAttribute('data-injected','yes')\">",
        "<!--", "-->", "=HYPERLINK(\"http:x\",\"y\")", "+1", "-2", "@SUM(A1)", "*", "_", "`", "[a](b)", "|",
        "&amp;", "~~", "\\", "'", "\"", ",", " ", "#", "<script>"};
    const std::vector<std::string> controlPieces = {"\x1b[31m", "\x07", "\x1b]0;title\x07", "\x9b", "\xc2\x9b2J",
                                                    "\x7f"};
    std::mt19937 random(20270102);
    auto pick = [&](const std::vector<std::string>& pieces) {
        return pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
    };
    // The three named faults first, then seeded names.
    std::vector<std::string> names = {namePieces[0], "<!-- the rest is hidden", "=HYPERLINK(\"http:x\",\"y\")"};
    for (int i = 0; i < 5; ++i)
        names.push_back(pick(namePieces) + pick(namePieces) + std::to_string(i) + pick(namePieces));

    testing_support::Image picture(24, 16);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* pixel = picture.at(x, y);
            pixel[0] = pixel[1] = pixel[2] = 2 * y > x ? 230 : 20;
            pixel[3] = 255;
        }
    std::string arguments, reason;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string directory = "dir" + std::to_string(i) + pick(controlPieces);
        fs::create_directory(directory);
        const std::string path = directory + "/" + names[i] + ".png";
        ASSERT_TRUE(picture.savePNG(path, 3, reason)) << reason;
        arguments += " --image " + shellWord(path);
    }
    const std::string common = "--run-dir '" + testing_support::workingDirectory() +
                               "' --configs none,fxaa --timing-frames 1" + arguments;
    const measure_test::ToolRun first = measure_test::runMeasure(common + " --out report");
    ASSERT_EQ(first.status, 0) << first.err;

    // An earlier report whose measure-run.txt carries control sequences too.
    std::string manifest = testing_support::readWholeFile("report/measure-run.txt");
    manifest.replace(manifest.find("\nversion ") + 9, 0, "\x1b[2J\x07");
    manifest.replace(manifest.find("\ndate ") + 6, 0, "\x1b]0;owned\x07");
    testing_support::writeWholeFile("report/measure-run.txt", manifest);
    const measure_test::ToolRun second = measure_test::runMeasure(common + " --out compared --baseline report");
    ASSERT_EQ(second.status, 0) << second.err;

    for (const auto& [what, text] :
         std::vector<std::pair<std::string, std::string>>{{"standard output", second.out},
                                                          {"standard error", first.err + second.err},
                                                          {"measure.md", testing_support::readWholeFile("compared/measure.md")},
                                                          {"index.html", testing_support::readWholeFile("compared/index.html")}})
        EXPECT_EQ(controlBytesIn(text), "") << what << " shows control bytes raw";
    EXPECT_THAT(second.out, HasSubstr("\\\\x1b\\[2J\\\\x07")) << "the baseline's version, escaped";
    // A failed check names an output path with control bytes escaped too.
    testing_support::writeWholeFile("out\x1b[31m\x07", "a file, not a directory");
    const measure_test::ToolRun refused = measure_test::runMeasure(common + " --out " + shellWord("out\x1b[31m\x07"));
    EXPECT_NE(refused.status, 0);
    EXPECT_THAT(refused.err, HasSubstr("out\\x1b[31m\\x07"));
    EXPECT_EQ(controlBytesIn(refused.err + testing_support::readWholeFile("error.log")), "");

    const std::string markdown = testing_support::readWholeFile("compared/measure.md");
    for (const char* raw : {"<img", "<!--", "<script"})
        EXPECT_THAT(markdown, Not(HasSubstr(raw)));
    EXPECT_THAT(markdown, HasSubstr("&lt;img src=x onerror=\"document.body.setAttribute('data-injected','yes')\"&gt;"));

    // The CSV: no field starts a formula, and the reader gets back every name.
    std::istringstream lines(testing_support::readWholeFile("report/measure.csv"));
    std::string line;
    while (std::getline(lines, line))
        for (const std::string& field : measure_test::splitFields(line, ','))
            EXPECT_EQ(std::string("=+-@\t\r").find(field.empty() ? 'x' : field.front()), std::string::npos)
                << "a spreadsheet would run " << field;
    Baseline baseline;
    std::string error;
    ASSERT_TRUE(readBaseline("report", true, 40.0f, baseline, error)) << error;
    std::vector<std::string> cells = names;
    cells.push_back("all");
    EXPECT_EQ(baseline.cells, cells);

    // In the browser the names are text: no script ran.
    const std::string dom = browse(fs::absolute("compared/index.html").string(), "--dump-dom");
    const size_t body = dom.find("<body");
    ASSERT_NE(body, std::string::npos);
    EXPECT_THAT(dom.substr(body, dom.find('>', body) - body), Not(HasSubstr("data-injected"))) << "a name's script ran";
    EXPECT_THAT(dom, HasSubstr("&lt;img src=x onerror="));
    EXPECT_THAT(dom, HasSubstr("&lt;!-- the rest is hidden"));
    EXPECT_THAT(dom, HasSubstr("Change since the baseline per configuration and cell"))
        << "the page after the first name's comment is lost";
}

}  // namespace
