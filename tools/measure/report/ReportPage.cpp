/*
 * Builds the whole HTML page of a run as one string, without writing a file or reading a picture.
 * reportPage goes from top to bottom through one stream and hands it to a writer for each larger
 * section. Choosing a cell and stepping a motion strip are done in CSS alone: a fixed style sheet,
 * plus rules generated for the crops at hand, act on ids and class names that the section writers
 * put into the markup. Those names therefore have to agree between the style and the writers. Text
 * from the run goes through htmlEscaped where the sections insert it, and the addresses of files
 * through link.
 */
#include "measure/report/ReportPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "measure/report/CropPictures.h"
#include "measure/report/HtmlText.h"
#include "app/stuff.h"

namespace fs = std::filesystem;

namespace {

// The page fits a 1280-pixel window: its content is this wide.
const int contentWidth = 1248;
// Two small charts fit side by side: 612 + 612 and the 8 pixel gap of .charts make 1232, within
// the 1248 of the content. A wider small chart would put each on a row of its own.
const int mainChartHeight = 440, smallChartWidth = 612, smallChartHeight = 330;
// Motion strips step at this many frames a second: a tenth of the viewer's 60.
const int motionFramesPerSecond = 6;

// The file's address relative to the page, percent-encoded where a URL needs it.
std::string link(const std::string& file, const OutputPaths& paths)
{
    // The relative path is worked out from the names alone, without touching the disk, so the
    // files need not exist yet. Both paths must be absolute or both relative, as
    // lexically_relative gives an empty path for a mix. With the page at out/index.html, the file
    // out/crops/a b.png becomes crops/a%20b.png.
    const std::string relative = fs::path(file).lexically_relative(fs::path(paths.page).parent_path()).generic_string();
    std::string url;
    // The bytes are taken as unsigned because std::isalnum is undefined for negative values and
    // %02X would print a negative one with more than two digits. The slash is kept, as it
    // separates directories. An apostrophe becomes %27, which motionDiv needs: it puts the result
    // between apostrophes in a CSS url().
    for (unsigned char c : relative) {
        if (std::isalnum(c) || std::string("-._~/").find(char(c)) != std::string::npos)
            url += char(c);
        else
            url += formatString("%%%02X", c);
    }
    return htmlEscaped(url);
}

std::string cropLink(const std::string& relative, const OutputPaths& paths)
{
    // Crop files are named relative to the crops directory, while link expects a path that can be
    // compared with the page's, so the directory goes in front first.
    return link((fs::path(paths.crops) / relative).string(), paths);
}

// The picker works through sibling selectors. "input:checked + label" needs each label directly
// after its input, and "~ .panel" reaches only panels that come later under the same parent, so
// the inputs have to stand before the panels and not in a wrapper of their own. Panels are hidden
// here, and the generated rules show the chosen one. The max-width of the body is the same number
// as contentWidth and has to change with it.
const char* const style = R"(
body { font-family: "DejaVu Sans", Verdana, sans-serif; margin: 12px auto; max-width: 1248px; padding: 0 16px;
       background: #fbfbfb; color: #222; line-height: 1.35; font-size: 14px; }
h1 { font-size: 22px; margin: 0 0 2px; }
h2 { font-size: 18px; margin: 22px 0 6px; border-bottom: 1px solid #ccc; }
p { margin: 4px 0; }
.run { color: #555; font-size: 13px; }
#verdict { background: #eef6ee; border: 1px solid #b9d8b9; border-radius: 4px; padding: 6px 12px; margin: 8px 0; }
#verdict-headline { font-size: 17px; font-weight: bold; }
#verdict ul { margin: 2px 0; padding-left: 20px; }
#verdict .warning { color: #8a1c00; font-weight: bold; }
#verdict .baseline { border-top: 1px solid #b9d8b9; margin-top: 4px; padding-top: 4px; }
.note { color: #555; font-size: 13px; }
svg.chart { display: block; background: #fbfbfb; }
table { border-collapse: collapse; margin: 6px 0 12px; font-size: 13px; }
caption { text-align: left; font-weight: bold; padding: 2px 0; }
th, td { border: 1px solid #ccc; padding: 1px 6px; }
th { background: #eee; }
td.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.best { font-weight: bold; }
tbody tr:nth-child(even) { background: #f2f2f2; }
tr.front td:first-child { font-weight: bold; }
details { margin: 6px 0; }
summary { cursor: pointer; font-weight: bold; }
.charts { display: flex; flex-wrap: wrap; gap: 8px; }
img { border: 0; image-rendering: pixelated; }
.picker > input { position: absolute; opacity: 0; }
.picker > label { display: inline-block; padding: 3px 10px; margin: 0 2px 0 0; border: 1px solid #bbb;
                  border-bottom: none; border-radius: 4px 4px 0 0; background: #e8e8e8; cursor: pointer; }
.picker > input:checked + label { background: #fff; font-weight: bold; }
.picker > input:focus-visible + label { outline: 2px solid #1f77b4; }
.picker > .panel { display: none; border: 1px solid #bbb; background: #fff; padding: 8px; }
.picker > label.maps { margin-left: 18px; }
#map-difference:checked ~ .panel img.flip, #map-flip:checked ~ .panel img.difference { display: none; }
.tiles { display: flex; flex-wrap: wrap; gap: 10px 16px; }
.tile { margin: 0; }
.tile figcaption { font-size: 12px; }
.tile .pictures { display: flex; gap: 4px; background: #282828; padding: 2px; }
.motion { background-repeat: no-repeat; image-rendering: pixelated; }
.motion:hover { animation-play-state: paused; }
@media (prefers-reduced-motion: reduce) { .motion { animation: none; } }
.scale { display: inline-flex; align-items: center; gap: 6px; vertical-align: middle; }
.scale .bar { display: inline-block; width: 200px; height: 12px; border: 1px solid #999; }
figure.intermediate { margin: 10px 0 18px; }
figure.intermediate ul { margin: 2px 0; }
)";

// Reads a table cell back as a number. A cell that does not start with one, such as "-", gives
// HUGE_VAL, and "inf" parses to the same value, so neither can be the lowest. Text after the
// number is ignored: "9.80–11.30" counts as 9.80.
double value(const std::string& cell)
{
    char* end = nullptr;
    const double parsed = std::strtod(cell.c_str(), &end);
    return end == cell.c_str() ? HUGE_VAL : parsed;
}

// `frontColumn`: the column that says "yes" for a configuration on the front; -1 for none.
void writeTable(std::ostream& page, const ReportTable& table, int frontColumn = -1)
{
    // The lowest value of each numeric column, where lowest is best; a cell
    // without a figure ("-") takes no part.
    std::vector<double> lowest(table.header.size(), HUGE_VAL);
    // Rows may not be longer than the header or `numeric`, as both `lowest` and `numeric` are
    // indexed by the column of the cell.
    if (table.lowestIsBest)
        for (const std::vector<std::string>& row : table.rows)
            for (size_t column = 0; column < row.size(); ++column)
                if (table.numeric[column])
                    lowest[column] = std::min(lowest[column], value(row[column]));

    page << "<table>\n<caption>" << htmlEscaped(table.caption) << "</caption>\n<thead><tr>";
    for (const std::string& heading : table.header)
        page << "<th>" << htmlEscaped(heading) << "</th>";
    page << "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : table.rows) {
        // The front column is compared with the exact text "yes". The class makes the first cell
        // of the row bold, which is where the style looks.
        page << (frontColumn >= 0 && row[size_t(frontColumn)] == "yes" ? "<tr class=\"front\">" : "<tr>");
        for (size_t column = 0; column < row.size(); ++column) {
            // The test against HUGE_VAL is needed for a column without any figure: its lowest is
            // still HUGE_VAL, so each "-" would equal it and be marked as best. The comparison
            // uses the printed figures, so values that differ only beyond the decimals shown tie:
            // 1.231 and 1.234 both print as 1.23 and both turn bold.
            const bool best = table.lowestIsBest && table.numeric[column] && value(row[column]) != HUGE_VAL &&
                              value(row[column]) == lowest[column];
            page << (!table.numeric[column] ? "<td>" : best ? "<td class=\"number best\">" : "<td class=\"number\">")
                 << htmlEscaped(row[column]) << "</td>";
        }
        page << "</tr>\n";
    }
    page << "</tbody>\n</table>\n";
}

void writeVerdict(std::ostream& page, const ReportContent& content)
{
    page << "<section id=\"verdict\">\n";
    for (const std::string& warning : content.warnings)
        page << "<p class=\"warning\">" << htmlEscaped(warning) << "</p>\n";
    // The position decides the markup, following the order addVerdict fills in: headline, front
    // sentence, then the remarks on trust. Entry 1 also opens the list that the later entries go
    // into.
    for (size_t i = 0; i < content.verdict.size(); ++i) {
        if (i == 0)
            page << "<p id=\"verdict-headline\">" << htmlEscaped(content.verdict[0]) << "</p>\n";
        else if (i == 1)
            page << "<p>" << htmlEscaped(content.verdict[1]) << "</p>\n<ul>\n";
        else
            page << "<li>" << htmlEscaped(content.verdict[i]) << "</li>\n";
    }
    // This has to be the same condition as the one that opened the list, a second entry being
    // there. With a headline alone no list was opened, and a closing tag would have no partner.
    if (content.verdict.size() > 1)
        page << "</ul>\n";
    if (!content.pictureVerdicts.empty()) {
        page << "<div id=\"picture-verdicts\">\n";
        for (const std::string& sentence : content.pictureVerdicts)
            page << "<p>" << htmlEscaped(sentence) << "</p>\n";
        page << "</div>\n";
    }
    if (!content.baselineVerdict.empty()) {
        page << "<div class=\"baseline\" id=\"baseline-verdict\">\n";
        for (const std::string& sentence : content.baselineVerdict)
            page << "<p>" << htmlEscaped(sentence) << "</p>\n";
        page << "</div>\n";
    }
    // The rule and the meaning of "best for its cost" stand in the section even when the verdict
    // is empty, and this line also closes the section opened at the top.
    page << "<p class=\"note\">" << htmlEscaped(significanceRule)
         << " Best for its cost: of the front, the configuration that removes the most edge error per extra "
            "millisecond over the front's cheapest.</p>\n</section>\n";
}

// The picker shows the panel of the checked cell. Keyframes for every strip
// size on the page: a strip of n frames h pixels high steps through its
// frames and starts over.
void writeGeneratedStyle(std::ostream& page, const std::vector<CropColumn>& columns)
{
    // The index of the column ties each radio button to its panel. writeContactSheet numbers
    // pick-N and panel-N over the same vector, so both loops have to keep the same order and leave
    // no column out.
    for (size_t i = 0; i < columns.size(); ++i)
        page << formatString("#pick-%zu:checked ~ #panel-%zu { display: block; }\n", i, i);
    // A set, because columns often share a size and one pair of rules serves them all: the class
    // name is made of nothing but the frame count and the height.
    std::set<std::pair<int, int>> sizes;
    for (const CropColumn& column : columns)
        if (column.motionFrames > 0)
            sizes.insert({column.motionFrames, column.tileHeight});
    // A strip of 12 frames, each 100 pixels high, moves from 0 to -1200 pixels in 12 steps over 12
    // / 6 = 2 seconds. Each step shifts it by exactly one frame, and the end position, which lies
    // past the last frame, is never held, since the animation starts over there. The cast to
    // double keeps the fraction: 10 frames last 1.667 seconds, not 1.
    for (const auto& [frames, height] : sizes)
        page << formatString("@keyframes motion-%d-%d { from { background-position: 0 0; } to { background-position: "
                             "0 -%dpx; } }\n.motion-%d-%d { animation: motion-%d-%d %.3fs steps(%d) infinite; }\n",
                             frames, height, frames * height, frames, height, frames, height,
                             double(frames) / motionFramesPerSecond, frames);
}

std::string motionDiv(const CropColumn& column, const std::string& strip, const OutputPaths& paths,
                      const std::string& label)
{
    // The element is a window of one tile onto the strip, which is its background and is scaled to
    // all frames below each other. The class name has to match a rule from writeGeneratedStyle, or
    // the first frame stands still; both use the column's motionFrames and tileHeight. The label
    // takes the place of the alt text that a background picture cannot have.
    return formatString("<div class=\"motion motion-%d-%d\" role=\"img\" aria-label=\"", column.motionFrames,
                        column.tileHeight) +
           htmlEscaped(label) +
           formatString("\" style=\"width:%dpx;height:%dpx;background-size:%dpx %dpx;background-image:url('",
                        column.tileWidth, column.tileHeight, column.tileWidth,
                        column.tileHeight * column.motionFrames) +
           cropLink(strip, paths) + "')\"></div>";
}

std::string image(const std::string& source, int width, int height, const std::string& alt,
                  const std::string& kind = "")
{
    // `source` goes in as it is, so it has to come from link or cropLink, which have encoded it
    // already. `alt` is plain text and is escaped here. `kind` is the class by which the style
    // hides either the difference or the FLIP map.
    return "<img" + (kind.empty() ? "" : " class=\"" + kind + "\"") + " src=\"" + source +
           formatString("\" width=\"%d\" height=\"%d\" alt=\"", width, height) + htmlEscaped(alt) + "\">";
}

void writeContactSheet(std::ostream& page, const ReportContent& content, const OutputPaths& paths)
{
    const std::vector<CropColumn>& columns = content.crops;
    // The wording of the difference note follows the first column: with no columns, or with
    // "reference" as its comparison, only the reference is named, otherwise the input as well.
    page << "<h2 id=\"contact-sheet\">Contact sheet</h2>\n<p class=\"note\">" << htmlEscaped(content.cropNote)
         << "</p>\n<p class=\"note\">Difference against the "
         << (columns.empty() || columns.front().comparisonName == "reference" ? "reference" : "reference or input")
         << ", the signed mean of R, G and B: <span class=\"scale\"><span>&minus;" << differenceScale
         << "</span><span class=\"bar\" style=\"background:" << differenceGradient() << "\"></span><span>+"
         << differenceScale << " levels</span></span> (black: none; blue: darker, orange: brighter).";
    // One tile with a FLIP map is enough to bring in the explanation here and the map buttons
    // below. Without any, no map button exists, none of the hiding rules applies and the
    // difference pictures stay visible.
    bool flipMaps = false;
    for (const CropColumn& column : columns)
        for (const CropTile& tile : column.tiles)
            flipMaps = flipMaps || !tile.flip.empty();
    if (flipMaps)
        page << " FLIP against the reference, per pixel: <span class=\"scale\"><span>0</span><span class=\"bar\" "
                "style=\"background:"
             << flipGradient() << "\"></span><span>1</span></span> (LDR-FLIP at "
             << formatString("%g", content.pixelsPerDegree)
             << " pixels per degree), in place of the difference when the FLIP map tab is chosen.";
    // The number of frames in this sentence is that of the first column.
    if (!columns.empty() && columns.front().motionFrames > 0)
        page << " Motion: the first " << columns.front().motionFrames
             << " frames of the sequence the flicker is measured over, " << motionFramesPerSecond
             << " frames a second (a tenth of real time); a pointer over one holds it.";
    // The picker's div holds the cell buttons, then the map buttons, then the panels, all as
    // direct children. Putting the buttons into an element of their own would cut the sibling
    // selectors off from the panels.
    page << "</p>\n<div class=\"picker\">\n";
    // The first cell is checked from the start, as otherwise the page would open with every panel
    // hidden. The shared name "cell" makes the buttons exclude each other, while the map buttons
    // form a second group, so a change of cell keeps the chosen map.
    for (size_t i = 0; i < columns.size(); ++i)
        page << formatString("<input type=\"radio\" name=\"cell\" id=\"pick-%zu\"%s>", i, i == 0 ? " checked" : "")
             << formatString("<label for=\"pick-%zu\">", i) << htmlEscaped(columns[i].name) << "</label>\n";
    // Difference or FLIP map in each tile's second place: four pictures a
    // tile would fit one tile to a row.
    if (flipMaps)
        page << "<input type=\"radio\" name=\"map\" id=\"map-difference\" checked><label class=\"maps\" "
                "for=\"map-difference\">difference</label>\n<input type=\"radio\" name=\"map\" id=\"map-flip\">"
                "<label for=\"map-flip\">FLIP map</label>\n";
    for (size_t i = 0; i < columns.size(); ++i) {
        const CropColumn& column = columns[i];
        const int w = column.tileWidth, h = column.tileHeight;
        // Each panel starts with what the tiles are compared against, its crop and its motion if
        // there is one, so that it stands beside the configurations in the same cell.
        page << formatString("<div class=\"panel\" id=\"panel-%zu\">\n<div class=\"tiles\">\n", i)
             << "<figure class=\"tile comparison\"><figcaption><b>" << htmlEscaped(column.comparisonName)
             << "</b></figcaption><div class=\"pictures\">"
             << image(cropLink(column.comparison, paths), w, h, column.comparisonName + " crop of " + column.name);
        if (column.motionFrames > 0)
            page << motionDiv(column, column.comparisonMotion, paths, column.comparisonName + " motion");
        page << "</div></figure>\n";
        for (const CropTile& tile : column.tiles) {
            page << "<figure class=\"tile\"><figcaption><b>" << htmlEscaped(tile.name) << "</b> "
                 << htmlEscaped(tile.figure) << "</figcaption><div class=\"pictures\">"
                 << image(cropLink(tile.crop, paths), w, h, tile.name + " crop of " + column.name);
            // An empty path means that the tile has no such picture, and the place is left out
            // rather than linked to nothing. Where both maps exist both are written, and the
            // checked map button decides which one shows.
            if (!tile.difference.empty())
                page << image(cropLink(tile.difference, paths), w, h, tile.name + " difference in " + column.name,
                              "difference");
            if (!tile.flip.empty())
                page << image(cropLink(tile.flip, paths), w, h, tile.name + " FLIP map in " + column.name, "flip");
            if (!tile.motion.empty())
                page << motionDiv(column, tile.motion, paths, tile.name + " motion in " + column.name);
            page << "</div></figure>\n";
        }
        page << "</div>\n</div>\n";
    }
    page << "</div>\n";
}

void writeIntermediates(std::ostream& page, const ReportContent& content, const OutputPaths& paths)
{
    // The section is written even when there are no images: the summary then says 0 and the text
    // inside tells why.
    page << "<details id=\"intermediates\">\n<summary>Intermediate images of the chains ("
         << content.intermediates.size() << ")</summary>\n";
    if (content.intermediates.empty())
        page << "<p>None of the measured configurations runs a chain with intermediate images (FXAA, SMAA, "
                "PXAA, TPXAA).</p>\n";
    else
        page << "<p class=\"note\">The targets a chain wrote for the measured frame, at the buffer size. Each "
                "channel that carries a meaning has a panel of its own: black is exactly 0, and the colour ramp "
                "runs from the smallest non-zero value to the channel's largest value in this image, given beside "
                "the ramp (values 0 to 1).</p>\n";
    for (const IntermediateImage& image : content.intermediates) {
        // Only the file name of image.file is kept and put under paths.intermediates. The link
        // thus follows the given output paths, even if the picture was written into another
        // directory.
        const std::string file = (fs::path(paths.intermediates) / fs::path(image.file).filename()).string();
        page << "<figure class=\"intermediate\">\n<figcaption><b>" << htmlEscaped(image.configuration) << ": "
             << htmlEscaped(image.description) << "</b> (" << image.width << "&times;" << image.height << ")\n<ul>\n";
        for (const ChannelPanel& panel : image.panels)
            page << "<li>" << panel.channel << ": " << htmlEscaped(panel.meaning)
                 << formatString(" &ndash; largest %.3f", panel.largest) << "</li>\n";
        // Within this loop `image` is the loop variable and hides the function image(), so the tag
        // is written out here. With loading="lazy" the browser can put off fetching these large
        // pictures while the section is folded.
        page << "</ul></figcaption>\n<img loading=\"lazy\" src=\"" << link(file, paths) << "\" alt=\""
             << htmlEscaped(image.configuration + " " + image.name) << "\">\n</figure>\n";
    }
    page << "</details>\n";
}

}  // namespace

std::string reportPage(const ReportContent& content, const OutputPaths& paths)
{
    const RunInfo& run = content.run;
    std::ostringstream page;
    // The style element stays open after the fixed sheet, as the generated rules have to go inside
    // it before the closing tag that follows them.
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         << "<title>Jaglens measurement, " << htmlEscaped(run.date) << "</title>\n<style>" << style;
    writeGeneratedStyle(page, content.crops);
    page << "</style>\n</head>\n<body>\n"
         << "<h1>Jaglens: which configuration is best for its cost</h1>\n"
         << "<p class=\"run\">jaglens-measure " << htmlEscaped(run.version) << " on " << htmlEscaped(run.renderer)
         << ", OpenGL " << htmlEscaped(run.glVersion) << ", " << htmlEscaped(run.date)
         << formatString("; measured in %.0f s at a load average of ", run.seconds)
         << htmlEscaped(figureText(run.lowestLoad, 1)) << " to " << htmlEscaped(figureText(run.highestLoad, 1))
         << ". " << htmlEscaped(content.conditions) << "</p>\n";
    writeVerdict(page, content);

    // Panel 0 is the main chart; the panels from 1 on are drawn smaller, further down.
    page << "<section id=\"chart\">\n"
         << chartSvg(content.chart, 0, contentWidth - 8, mainChartHeight) << "<p class=\"note\">"
         << htmlEscaped(content.chartNote + " " + chartStyleNote(content.chart)) << "</p>\n</section>\n";

    page << "<h2 id=\"figures\">Figures</h2>\n<p class=\"note\">" << htmlEscaped(content.figuresNote) << "</p>\n";
    const std::vector<std::string>& header = content.pooled.header;
    // The front column is found by its heading, so it may stand anywhere in the table: a header of
    // "name", "ms", "front" gives 2. Without such a heading the -1 tells writeTable to mark no
    // row.
    const auto front = std::find(header.begin(), header.end(), "front");
    writeTable(page, content.pooled, front == header.end() ? -1 : int(front - header.begin()));
    if (!content.frameTimes.empty())
        page << "<section id=\"frame-time-spread\">\n<p class=\"note\">Every timed frame of each configuration "
                "as a dot, its cost (the median of its rounds) as the bar across its row. Rows wider than their "
                "neighbours' or in two clumps show a load that came and went; the rounds pair every "
                "configuration's frames with the others' timed at the same time.</p>\n"
             << frameTimesSvg(content.frameTimes, content.frameTimesAxis, contentWidth - 8) << "</section>\n";
    for (const ReportTable& table : content.baseline)
        writeTable(page, table);
    for (const ReportTable& table : content.matrices)
        writeTable(page, table);
    // A single panel is already on the page as the main chart, so the folded section appears only
    // from two panels on and its loop starts at 1.
    if (content.chart.panels.size() > 1) {
        page << "<details id=\"more-charts\">\n<summary>The chart for each " << content.cellKind
             << "</summary>\n<div class=\"charts\">\n";
        for (size_t panel = 1; panel < content.chart.panels.size(); ++panel)
            page << chartSvg(content.chart, panel, smallChartWidth, smallChartHeight);
        page << "</div>\n</details>\n";
    }
    // The caption serves as the summary too, since the table's own caption is hidden while the
    // section is folded.
    for (const ReportTable& table : content.details) {
        page << "<details>\n<summary>" << htmlEscaped(table.caption) << "</summary>\n";
        writeTable(page, table);
        page << "</details>\n";
    }

    writeContactSheet(page, content, paths);
    writeIntermediates(page, content, paths);
    // These links go through the same function as the pictures, so they keep working when the page
    // and its files are moved together.
    page << "<p class=\"note\">Files: <a href=\"" << link(paths.csv, paths) << "\">CSV</a>, <a href=\""
         << link(paths.table, paths) << "\">Markdown table</a>, <a href=\"" << link(paths.sheet, paths)
         << "\">contact sheet</a> (one picture), <a href=\"" << link(paths.manifest, paths)
         << "\">the run and its files</a>.</p>\n</body>\n</html>\n";
    return page.str();
}
