/*
 * Turns arbitrary bytes into text that can be shown, in layers. visibleText walks the input with
 * sequenceLength, copying well-formed printable characters and spelling out the rest. The HTML and
 * Markdown escapers both run it first and then replace their own special characters, so the order
 * matters: the backslash of a spelled-out byte is itself escaped for Markdown and shows as
 * written.
 */
#include "measure/report/HtmlText.h"

#include <cctype>

#include "app/stuff.h"

// The length of the well-formed UTF-8 sequence at `at` (overlong forms,
// surrogates and code points beyond U+10FFFF are not), 0 when there is none.
static size_t sequenceLength(const std::string& text, size_t at, unsigned& codePoint)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    unsigned lowest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        lowest = 0x10000;
    } else {
        // These are continuation bytes without a lead, 0xC0 and 0xC1, which could only begin
        // overlong forms, and 0xF5 upwards, which would pass U+10FFFF.
        return 0;
    }
    // A sequence cut off by the end of the text is refused before the loop reads past it.
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The lead byte alone can't rule these out: E0 80 AF decodes to 0x2F, below the 0x800 that
    // three bytes must reach.
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

std::string visibleText(const std::string& text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        unsigned codePoint = 0;
        const size_t length = sequenceLength(text, at, codePoint);
        if (length == 0) {
            out += formatString("\\x%02x", static_cast<unsigned char>(text[at]));
            // Only the one bad byte is skipped, so that valid characters right after it are still
            // found.
            ++at;
            continue;
        }
        if (codePoint < 0x20 || codePoint == 0x7F)
            out += formatString("\\x%02x", codePoint);
        else if (codePoint >= 0x80 && codePoint <= 0x9F)
            out += formatString("\\u%04x", codePoint);
        else
            out.append(text, at, length);
        at += length;
    }
    return out;
}

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    // Going byte by byte is enough, as every byte of a longer UTF-8 sequence is 0x80 or more and
    // matches none of the cases.
    for (char c : visibleText(text)) {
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

std::string markdownEscaped(const std::string& text)
{
    const std::string visible = visibleText(text);
    // Any byte of a non-ASCII character counts as part of a word. The cast is needed because
    // isalnum is undefined for negative values.
    auto wordCharacter = [&](size_t at) {
        return at < visible.size() && (std::isalnum(static_cast<unsigned char>(visible[at])) || (visible[at] & 0x80));
    };
    std::string out;
    for (size_t i = 0; i < visible.size(); ++i) {
        const char c = visible[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '_':
            // "edge_mae" keeps its underscore, "_x" and both underscores of "a__b" are escaped.
            out += i > 0 && wordCharacter(i - 1) && wordCharacter(i + 1) ? "_" : "\\_";
            break;
        case '\\':
        case '`':
        case '*':
        case '[':
        case ']':
        case '~':
        case '|': out += std::string("\\") + c; break;
        default: out += c;
        }
    }
    return out;
}

size_t displayedLength(const std::string& text)
{
    size_t length = 0;
    for (unsigned char c : text)
        length += (c & 0xC0) != 0x80;
    return length;
}
