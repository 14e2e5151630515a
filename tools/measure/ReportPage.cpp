/*
 * Builds the HTML report of a run as one string and leaves writing it to the caller. Captions,
 * notes and table cells pass through an HTML escaper, and the addresses of pictures and other
 * outputs become links relative to the page's directory, so page and files can be moved together.
 * The page is appended to a single stream in reading order: head and navigation, chart, tables,
 * contact sheet, intermediate images. A script at the end then checks the pictures in the browser.
 * Style sheet, script and markup share ids and class names, which have to change together.
 */
#include "ReportPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/stuff.h"

namespace fs = std::filesystem;

namespace {

// Works in one pass over the input, so the ampersands it inserts are not escaped again: "a<b"
// becomes "a&lt;b". The single quote is left alone, so an attribute that holds the result must be
// in double quotes, as they are on this page.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The file's address relative to the page, percent-encoded where a URL needs it.
std::string link(const std::string& file, const OutputPaths& paths)
{
    // With the page at out/index.html, the file out/crops/a b.png becomes "crops/a b.png" here and
    // "crops/a%20b.png" after the loop.
    const std::string relative = fs::path(file).lexically_relative(fs::path(paths.page).parent_path()).generic_string();
    std::string url;
    // The bytes are taken as unsigned because isalnum is undefined for negative values and %02X
    // would print a sign-extended one with too many digits. A multi-byte UTF-8 character is
    // encoded byte by byte.
    for (unsigned char c : relative) {
        if (std::isalnum(c) || std::string("-._~/").find(char(c)) != std::string::npos)
            url += char(c);
        else
            url += formatString("%%%02X", c);
    }
    return escaped(url);
}

// Inserted into the page unescaped, since it is markup of its own. The "missing" class is set by
// the script below, "number" and "best" by writeTable, and "pixels" by reportPage.
const char* const style = R"(
body { font-family: "DejaVu Sans", Verdana, sans-serif; margin: 24px auto; max-width: 1400px; padding: 0 16px;
       background: #fbfbfb; color: #222; line-height: 1.4; }
h1 { font-size: 26px; margin-bottom: 4px; }
h2 { font-size: 20px; margin-top: 36px; border-bottom: 1px solid #ccc; }
img { max-width: 100%; height: auto; border: 1px solid #bbb; background: #282828; }
/* Crops and intermediates at their own size, pixel for pixel: a scaled one would hide or invent aliasing. */
div.pixels { overflow-x: auto; }
div.pixels img { max-width: none; }
table { border-collapse: collapse; margin: 8px 0 20px; font-size: 14px; }
caption { text-align: left; font-weight: bold; padding: 4px 0; }
th, td { border: 1px solid #ccc; padding: 2px 8px; }
th { background: #eee; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
td.best { font-weight: bold; }
details { margin-bottom: 20px; }
summary { cursor: pointer; font-weight: bold; }
tbody tr:nth-child(even) { background: #f2f2f2; }
#picture-check { padding: 6px 10px; border-radius: 4px; background: #e8f3e8; display: inline-block; }
#picture-check.missing { background: #fbe3e3; color: #900; font-weight: bold; }
figure { margin: 16px 0 28px; }
figcaption { margin-bottom: 6px; }
figcaption ul { margin: 4px 0; }
.note { color: #555; }
)";

// Marks the page when a picture does not load, so that a reader (and a
// browser test) sees at once what is missing.
const char* const pictureCheck = R"(
window.addEventListener('load', function () {
  var pictures = document.querySelectorAll('img');
  var missing = [];
  pictures.forEach(function (picture) {
    if (!picture.complete || picture.naturalWidth === 0) missing.push(picture.getAttribute('src'));
  });
  var check = document.getElementById('picture-check');
  if (missing.length) {
    check.textContent = 'Missing pictures: ' + missing.join(', ');
    check.className = 'missing';
  } else {
    check.textContent = 'All ' + pictures.length + ' pictures loaded.';
  }
  document.body.setAttribute('data-pictures', missing.length ? 'missing' : 'loaded');
});
)";

// Goes over the rows twice, because the lowest value of a column must be known before its first
// cell is written. Each row may have at most as many cells as the header, and `numeric` needs an
// entry for each of them, as neither index is checked.
void writeTable(std::ostream& page, const ReportTable& table)
{
    // The lowest value of each numeric column, where lowest is best; a cell
    // without a figure ("-") takes no part.
    auto value = [](const std::string& cell) {
        // strtod leaves `end` at the start when it finds no number, so "-" counts as HUGE_VAL and
        // cannot lower a minimum. A cell reading "inf" parses to the same value and is treated
        // alike.
        char* end = nullptr;
        const double parsed = std::strtod(cell.c_str(), &end);
        return end == cell.c_str() ? HUGE_VAL : parsed;
    };
    std::vector<double> lowest(table.header.size(), HUGE_VAL);
    if (table.lowestIsBest)
        for (const std::vector<std::string>& row : table.rows)
            for (size_t column = 0; column < row.size(); ++column)
                if (table.numeric[column])
                    lowest[column] = std::min(lowest[column], value(row[column]));

    page << "<table>\n<caption>" << escaped(table.caption) << "</caption>\n<thead><tr>";
    for (const std::string& heading : table.header)
        page << "<th>" << escaped(heading) << "</th>";
    page << "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : table.rows) {
        page << "<tr>";
        for (size_t column = 0; column < row.size(); ++column) {
            // The test against HUGE_VAL keeps a column without any finite figure from having all
            // its cells marked. Exact comparison works because both sides are parsed from the
            // printed text: cells that print the same lowest figure, such as two of "0.52", are
            // all marked.
            const bool best = table.lowestIsBest && table.numeric[column] && value(row[column]) != HUGE_VAL &&
                              value(row[column]) == lowest[column];
            page << (!table.numeric[column] ? "<td>" : best ? "<td class=\"number best\">" : "<td class=\"number\">")
                 << escaped(row[column]) << "</td>";
        }
        page << "</tr>\n";
    }
    page << "</tbody>\n</table>\n";
}

}  // namespace

// Reads nothing from the disk: the files behind `paths` and the intermediate images are only
// linked, so a picture that does not exist shows up in the browser and not here.
std::string reportPage(const PageContent& content, const OutputPaths& paths)
{
    const RunInfo& run = content.run;
    std::ostringstream page;
    // The navigation links refer to the ids of the h2 headings further down. The picture-check
    // paragraph holds a text that stays if scripts do not run, and the script replaces it
    // otherwise.
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>Jaglens measurement, " << escaped(run.date) << "</title>\n<style>" << style << "</style>\n"
         << "</head>\n<body>\n"
         << "<h1>Jaglens: what each configuration costs and how close it comes</h1>\n"
         << "<p>jaglens-measure " << escaped(run.version) << " on " << escaped(run.renderer) << ", OpenGL "
         << escaped(run.glVersion) << ", " << escaped(run.date)
         << formatString(". Measuring took %.0f s.", run.seconds) << "<br>\n"
         << escaped(content.conditions) << "</p>\n"
         << "<p id=\"picture-check\">The pictures are checked once the page has loaded.</p>\n"
         << "<p>On this page: <a href=\"#chart\">chart</a> &middot; <a href=\"#figures\">figures</a> &middot; "
            "<a href=\"#contact-sheet\">contact sheet</a> &middot; <a href=\"#intermediates\">intermediate "
            "images</a> &middot; files: <a href=\""
         << link(paths.csv, paths) << "\">CSV</a>, <a href=\"" << link(paths.table, paths)
         << "\">Markdown table</a>, <a href=\"" << link(paths.chartScript, paths) << "\">chart script</a></p>\n";

    page << "<h2 id=\"chart\">Edge error against cost</h2>\n"
         << "<p class=\"note\">" << escaped(content.chartNote) << "</p>\n"
         << "<img id=\"chart-image\" src=\"" << link(paths.chart, paths)
         << "\" alt=\"Edge error against post-process and frame cost for every configuration\">\n";

    page << "<h2 id=\"figures\">Figures</h2>\n"
         << "<p class=\"note\">" << escaped(content.figuresNote) << "</p>\n";
    for (const ReportTable& table : content.tables)
        writeTable(page, table);
    // The caption appears twice, as the summary that is visible while the table is folded and as
    // the table's own caption once it is opened.
    for (const ReportTable& table : content.details) {
        page << "<details>\n<summary>" << escaped(table.caption) << "</summary>\n";
        writeTable(page, table);
        page << "</details>\n";
    }

    page << "<h2 id=\"contact-sheet\">Contact sheet</h2>\n<p class=\"note\">" << escaped(content.cropNote)
         << "</p>\n<div class=\"pixels\"><img id=\"contact-sheet-image\" src=\"" << link(paths.sheet, paths)
         << "\" alt=\"Crops of every configuration beside the reference\"></div>\n";

    page << "<h2 id=\"intermediates\">Intermediate images</h2>\n";
    // The heading above is written in either case, so that the navigation link has a target even
    // when there are no images.
    if (content.intermediates.empty())
        page << "<p>None of the measured configurations runs a chain with intermediate images (SMAA, PXAA, "
                "TPXAA).</p>\n";
    else
        page << "<p class=\"note\">The targets a chain wrote for the measured frame, at the buffer size. Each "
                "channel that carries a meaning has a panel of its own: black is exactly 0, and the colour ramp "
                "runs from the smallest non-zero value to the channel's largest value in this image, given beside "
                "the ramp (values 0 to 1).</p>\n";
    // One figure per image, with the list of its panels above the picture. The largest value is
    // printed with three decimals, so 0.12345 reads 0.123.
    for (const IntermediateImage& image : content.intermediates) {
        page << "<figure>\n<figcaption><b>" << escaped(image.configuration) << ": " << escaped(image.description)
             << "</b> (" << image.width << "&times;" << image.height << ")\n<ul>\n";
        for (const ChannelPanel& panel : image.panels)
            page << "<li>" << panel.channel << ": " << escaped(panel.meaning)
                 << formatString(" &ndash; largest %.3f", panel.largest) << "</li>\n";
        page << "</ul></figcaption>\n<div class=\"pixels\"><img src=\"" << link(image.file, paths) << "\" alt=\""
             << escaped(image.configuration + " " + image.name) << "\"></div>\n</figure>\n";
    }

    // The script waits for the window's load event, by which time each picture has either loaded
    // or failed. It is written raw, so its text must not contain a closing script tag.
    page << "<script>" << pictureCheck << "</script>\n</body>\n</html>\n";
    return page.str();
}
