// Names as the outputs hold them: in measure.csv a spreadsheet finds no
// formula and the baseline reader gets back what the writer was given; on
// the terminal, in the Markdown and on the page nothing acts on them.
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "measure/report/Csv.h"
#include "measure/report/HtmlText.h"

namespace {

TEST(Csv, seededHostileFieldsStartNoFormulaAndReadBackExactly)
{
    const std::string alphabet = "=+-@\t\r'\", \nab1.|<>";
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> values(3);
        std::string line;
        for (size_t column = 0; column < values.size(); ++column) {
            std::string& value = values[column];
            const size_t length = std::uniform_int_distribution<size_t>(0, 6)(random);
            for (size_t i = 0; i < length; ++i)
                value += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
            const std::string field = csvField(value);
            const std::string text = field.size() > 1 && field[0] == '"' ? field.substr(1) : field;
            const bool negativeNumber = text.size() > 1 && text[0] == '-' &&
                                        text.find_first_not_of("0123456789.", 1) == std::string::npos;
            EXPECT_TRUE(text.empty() || negativeNumber || std::string("=+-@\t\r").find(text[0]) == std::string::npos)
                << "\"" << value << "\" as " << field;
            line += (column ? "," : "") + field;
        }
        std::vector<std::string> fields;
        ASSERT_TRUE(csvFields(line, fields)) << line;
        EXPECT_EQ(fields, values) << line;
    }
    // A figure below zero (a draw cost in a noisy run) is a number, not a formula.
    EXPECT_EQ(csvField("-44.4800"), "-44.4800");
    EXPECT_EQ(csvField("-1+cmd"), "'-1+cmd");
}

struct Shown {
    const char* text;
    const char* visible;   // on the terminal
    const char* markdown;  // in measure.md
    const char* html;      // on the page
};

TEST(ShownText, namesAreShownWithNothingATerminalMarkdownOrHtmlWouldActOn)
{
    const Shown cases[] = {
        {"edge_ref.png", "edge_ref.png", "edge_ref.png", "edge_ref.png"},
        {"_x_ *b* [l](u) `c` a|b ~~s~~", "_x_ *b* [l](u) `c` a|b ~~s~~",
         "\\_x\\_ \\*b\\* \\[l\\](u) \\`c\\` a\\|b \\~\\~s\\~\\~", "_x_ *b* [l](u) `c` a|b ~~s~~"},
        {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;",
         "&lt;img src=x onerror=alert(1)&gt;"},
        {"<!-- & -->", "<!-- & -->", "&lt;!-- &amp; --&gt;", "&lt;!-- &amp; --&gt;"},
        {"a\x1b[2Jb\x07", "a\\x1b[2Jb\\x07", "a\\\\x1b\\[2Jb\\\\x07", "a\\x1b[2Jb\\x07"},
        {"\x9b" "1m \xc2\x9b" "1m \x7f \xc3\xa9", "\\x9b1m \\u009b1m \\x7f \xc3\xa9", "\\\\x9b1m \\\\u009b1m \\\\x7f \xc3\xa9",
         "\\x9b1m \\u009b1m \\x7f \xc3\xa9"},
        {"\xed\xa0\x80 \xc0\xaf", "\\xed\\xa0\\x80 \\xc0\\xaf", "\\\\xed\\\\xa0\\\\x80 \\\\xc0\\\\xaf",
         "\\xed\\xa0\\x80 \\xc0\\xaf"},
    };
    for (const Shown& shown : cases) {
        SCOPED_TRACE(shown.text);
        EXPECT_EQ(visibleText(shown.text), shown.visible);
        EXPECT_EQ(markdownEscaped(shown.text), shown.markdown);
        EXPECT_EQ(htmlEscaped(shown.text), shown.html);
    }
}

}  // namespace
