// Baking damaged copies of the committed font: each one either bakes into an
// atlas whose quads lie inside it, or fails a runtime check naming the file.
// None may crash, and under the sanitizers none may read outside the font.
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/GLTestContext.h"
#include "text/FontAtlas.h"

namespace {

using Font = std::vector<unsigned char>;

const Font& committedFont()
{
    static const Font font = [] {
        const std::string bytes =
            testing_support::readWholeFile(testing_support::stagedRunDirectory() + "/font.ttf");
        return Font(bytes.begin(), bytes.end());
    }();
    return font;
}

uint32_t get16(const Font& font, size_t at) { return uint32_t(font[at]) << 8 | font[at + 1]; }
uint32_t get32(const Font& font, size_t at) { return get16(font, at) << 16 | get16(font, at + 2); }
void put16(Font& font, size_t at, uint32_t value)
{
    font[at] = uint8_t(value >> 8);
    font[at + 1] = uint8_t(value);
}
void put32(Font& font, size_t at, uint32_t value)
{
    put16(font, at, value >> 16);
    put16(font, at + 2, value & 0xffff);
}

struct Table {
    std::string tag;
    size_t entry;   // where its directory entry lies
    size_t offset;
    size_t length;
};

std::vector<Table> tables(const Font& font)
{
    std::vector<Table> found;
    for (size_t i = 0; i < get16(font, 4); ++i) {
        const size_t entry = 12 + 16 * i;
        found.push_back(Table{std::string(font.begin() + long(entry), font.begin() + long(entry) + 4), entry,
                              get32(font, entry + 8), get32(font, entry + 12)});
    }
    return found;
}

Table table(const Font& font, const std::string& tag)
{
    for (const Table& t : tables(font))
        if (t.tag == tag)
            return t;
    ADD_FAILURE() << "the committed font has no '" << tag << "' table";
    return Table{tag, 0, 0, 0};
}

struct GlyphData {
    size_t glyph;
    size_t begin, end;   // in the file
};

// The data of every glyph that has any, as the 'loca' table places it.
std::vector<GlyphData> glyphData(const Font& font)
{
    const Table loca = table(font, "loca"), glyf = table(font, "glyf");
    const bool longOffsets = get16(font, table(font, "head").offset + 50) == 1;
    const size_t glyphs = get16(font, table(font, "maxp").offset + 4);
    auto location = [&](size_t g) { return longOffsets ? get32(font, loca.offset + 4 * g) : 2 * get16(font, loca.offset + 2 * g); };
    std::vector<GlyphData> found;
    for (size_t g = 0; g < glyphs; ++g)
        if (location(g + 1) > location(g))
            found.push_back(GlyphData{g, glyf.offset + location(g), glyf.offset + location(g + 1)});
    return found;
}

// Gives every glyph long enough for it a new contour count and, after its box, a new start.
void rewriteEveryGlyph(Font& font, int16_t contours, const std::vector<uint8_t>& start)
{
    for (const GlyphData& glyph : glyphData(font)) {
        if (glyph.end - glyph.begin < 10 + start.size())
            continue;
        put16(font, glyph.begin, uint16_t(contours));
        std::copy(start.begin(), start.end(), font.begin() + long(glyph.begin) + 10);
    }
}

// splitmix64: the same cases on every machine and library version.
class Generator {
public:
    explicit Generator(uint64_t seed) : state(seed) {}
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    size_t below(size_t bound) { return size_t(next() % bound); }

private:
    uint64_t state;
};

// Gives every simple glyph's last contour the end point, so that its outline claims end + 1 points.
void setEveryLastEndPoint(Font& font, uint16_t end)
{
    for (const GlyphData& glyph : glyphData(font)) {
        const int16_t contours = int16_t(get16(font, glyph.begin));
        if (contours > 0)
            put16(font, glyph.begin + 10 + 2 * size_t(contours - 1), end);
    }
}

// Makes every glyph long enough one contour of 8001 points, all on the curve at (0, 0) in a box
// of nothing: as drawable as it is costly to draw.
void everyGlyph8001PointsAtTheOrigin(Font& font)
{
    for (const GlyphData& glyph : glyphData(font)) {
        if (glyph.end - glyph.begin < 14 + 64)
            continue;
        put16(font, glyph.begin, 1);
        for (size_t at = 2; at < 10; at += 2)
            put16(font, glyph.begin + at, 0);
        put16(font, glyph.begin + 10, 8000); // the contour's last point
        put16(font, glyph.begin + 12, 0);    // no instructions
        // Flags: on the curve, x and y the same as before, repeated 255 more times.
        for (size_t pair = 0; pair < 32; ++pair) {
            font[glyph.begin + 14 + 2 * pair] = 0x39;
            font[glyph.begin + 15 + 2 * pair] = 0xff;
        }
    }
}

struct Copy {
    std::string name;
    Font bytes;
};

struct Range {
    size_t first, length;
};

// Copies with one to four bits flipped, each inside one of the ranges.
std::vector<Copy> bitFlips(const std::vector<Range>& ranges, int count, uint64_t seed)
{
    Generator random(seed);
    std::vector<Copy> copies;
    for (int i = 0; i < count; ++i) {
        Copy copy{"", committedFont()};
        const int flips = 1 + int(random.below(4));
        for (int f = 0; f < flips; ++f) {
            const Range& range = ranges[random.below(ranges.size())];
            const size_t at = range.first + random.below(range.length);
            const int bit = int(random.below(8));
            copy.bytes[at] ^= uint8_t(1 << bit);
            copy.name += (f ? ", bit " : "bit ") + std::to_string(bit) + " of byte " + std::to_string(at);
        }
        copies.push_back(copy);
    }
    return copies;
}

// Flips in the first bytes of a table, where the entries of the printable characters lie
// (their glyphs come first), and in the start of each character map.
std::vector<Copy> bitFlipsIn(const std::string& tag, size_t prefix, int count)
{
    const Font& font = committedFont();
    const Table t = table(font, tag);
    std::vector<Range> ranges = {{t.offset, std::min(t.length, prefix)}};
    if (tag == "cmap")
        for (size_t i = 0; i < get16(font, t.offset + 2); ++i) {
            const size_t subtable = t.offset + get32(font, t.offset + 4 + 8 * i + 4);
            ranges.push_back(Range{subtable, std::min(prefix, t.offset + t.length - subtable)});
        }
    const uint64_t seed = get32(Font(tag.begin(), tag.end()), 0); // the tag's four bytes
    return bitFlips(ranges, count, seed);
}

std::vector<Copy> truncations()
{
    const Font& font = committedFont();
    std::vector<size_t> lengths = {0, 1, 11, 12, 12 + 16 * get16(font, 4) - 1};
    for (const Table& t : tables(font))
        for (size_t at : {t.offset, t.offset + t.length / 2, t.offset + t.length - 1})
            lengths.push_back(at);
    Generator random(7);
    for (int i = 0; i < 12; ++i)
        lengths.push_back(random.below(font.size()));
    std::vector<Copy> copies;
    for (size_t length : lengths)
        copies.push_back(Copy{"first " + std::to_string(length) + " bytes", Font(font.begin(), font.begin() + long(length))});
    return copies;
}

// Every directory entry with its offset or length zeroed, pointing elsewhere or past the end.
std::vector<Copy> lyingDirectory()
{
    const Font& font = committedFont();
    const std::vector<Table> all = tables(font);
    std::vector<Copy> copies;
    for (const Table& t : all) {
        const std::vector<std::pair<std::string, std::function<void(Font&)>>> lies = {
            {"offset 0", [&](Font& f) { put32(f, t.entry + 8, 0); }},
            {"offset at the end", [&](Font& f) { put32(f, t.entry + 8, uint32_t(f.size())); }},
            {"offset 4 GiB - 2", [&](Font& f) { put32(f, t.entry + 8, 0xfffffffe); }},
            {"offset of another table", [&](Font& f) { put32(f, t.entry + 8, uint32_t(all[0].offset)); }},
            {"length 0", [&](Font& f) { put32(f, t.entry + 12, 0); }},
            {"length 2", [&](Font& f) { put32(f, t.entry + 12, 2); }},
            {"length 4 GiB - 1", [&](Font& f) { put32(f, t.entry + 12, 0xffffffff); }},
        };
        for (const auto& lie : lies) {
            Copy copy{"'" + t.tag + "' " + lie.first, font};
            lie.second(copy.bytes);
            copies.push_back(copy);
        }
    }
    return copies;
}

// Keeps the report of each failed check off standard error while it lives. Only the
// stream is diverted, so a sanitizer's report of a bad read still reaches the terminal.
class QuietChecks {
public:
    QuietChecks() : previous(std::cerr.rdbuf(swallowed.rdbuf())) {}
    ~QuietChecks() { std::cerr.rdbuf(previous); }

private:
    std::ostringstream swallowed;
    std::streambuf* previous;
};

struct Family {
    const char* name;
    std::function<std::vector<Copy>()> make;
};

std::ostream& operator<<(std::ostream& out, const Family& family) { return out << family.name; }

class DamagedFont : public testing::TestWithParam<Family> {};

// What drawing reads of a baked atlas: every quad inside the atlas.
void expectDrawable(const FontAtlas& atlas)
{
    for (int c = FontAtlas::firstChar; c < FontAtlas::firstChar + FontAtlas::charCount; ++c) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        ASSERT_TRUE(atlas.quad(static_cast<unsigned char>(c), x, y, q));
        EXPECT_TRUE(q.s0 >= 0 && q.s0 <= q.s1 && q.s1 <= 1 && q.t0 >= 0 && q.t0 <= q.t1 && q.t1 <= 1)
            << "character " << c;
    }
}

TEST_P(DamagedFont, eitherBakesIntoTheAtlasOrFailsACheckNamingTheFile)
{
    const std::vector<Copy> copies = GetParam().make();
    auto atlas = std::make_unique<FontAtlas>();
    int baked = 0;
    QuietChecks quiet;
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.name);
        try {
            atlas->bake(copy.bytes, "font.ttf");
            ++baked;
            expectDrawable(*atlas);
        } catch (const std::runtime_error& failed) {
            EXPECT_NE(std::string(failed.what()).find("# Message: Font file \"font.ttf\" "), std::string::npos)
                << failed.what();
        }
    }
    std::printf("%s: %d of %zu copies baked, the others refused\n", GetParam().name, baked, copies.size());
}

INSTANTIATE_TEST_SUITE_P(
    SeededCopies, DamagedFont,
    testing::Values(Family{"BitFlipsInTheTableDirectory",
                           [] { return bitFlips({{0, 12 + 16 * get16(committedFont(), 4)}}, 60, 1); }},
                    Family{"BitFlipsInCmap", [] { return bitFlipsIn("cmap", 512, 80); }},
                    Family{"BitFlipsInHead", [] { return bitFlipsIn("head", 54, 30); }},
                    Family{"BitFlipsInHhea", [] { return bitFlipsIn("hhea", 36, 30); }},
                    Family{"BitFlipsInHmtx", [] { return bitFlipsIn("hmtx", 1024, 30); }},
                    Family{"BitFlipsInMaxp", [] { return bitFlipsIn("maxp", 32, 20); }},
                    Family{"BitFlipsInLoca", [] { return bitFlipsIn("loca", 1024, 60); }},
                    Family{"BitFlipsInGlyf", [] { return bitFlipsIn("glyf", 16384, 120); }},
                    Family{"BitFlipsAnywhere", [] { return bitFlips({{0, committedFont().size()}}, 60, 2); }},
                    Family{"Truncations", truncations}, Family{"LyingTableOffsetsAndLengths", lyingDirectory}),
    [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// Damage aimed at each thing stb_truetype would trust, and the defect the check names.
struct Damage {
    const char* name;
    std::function<void(Font&)> apply;
    std::string defect; // the report's message holds this
};

std::ostream& operator<<(std::ostream& out, const Damage& damage) { return out << damage.name; }

class AimedDamage : public testing::TestWithParam<Damage> {};

TEST_P(AimedDamage, failsACheckNamingTheFileAndTheDefect)
{
    Font font = committedFont();
    GetParam().apply(font);
    auto atlas = std::make_unique<FontAtlas>();
    std::string report;
    QuietChecks quiet;
    try {
        atlas->bake(font, "font.ttf");
    } catch (const std::runtime_error& failed) {
        report = failed.what();
    }
    ASSERT_FALSE(report.empty()) << "baked";
    const std::string message = report.substr(report.find("# Message: ") + 11);
    EXPECT_EQ(message.rfind("Font file \"font.ttf\" ", 0), 0u) << report;
    EXPECT_NE(message.find(GetParam().defect), std::string::npos) << report;
}

size_t at(const char* tag, size_t offset) { return table(committedFont(), tag).offset + offset; }

INSTANTIATE_TEST_SUITE_P(
    EachTrustedValue, AimedDamage,
    testing::Values(
        Damage{"MoreTablesThanTheFileHolds", [](Font& f) { put16(f, 4, 0xffff); },
               "is damaged: its table directory runs past the end of the file."},
        Damage{"OutlinesPastTheEndOfTheFile",
               [](Font& f) { put32(f, table(f, "glyf").entry + 12, uint32_t(f.size())); },
               "is damaged: its 'glyf' table runs past the end of the file."},
        Damage{"NoCharacterMap", [](Font& f) { put32(f, table(f, "cmap").entry + 8, 0); }, "has no 'cmap' table."},
        Damage{"CharacterMapOutsideItsTable",
               [](Font& f) {
                   for (size_t i = 0; i < get16(f, at("cmap", 2)); ++i)
                       put32(f, at("cmap", 4 + 8 * i + 4), 0xffffff00);
               },
               "is damaged: its character map points outside the 'cmap' table"},
        Damage{"CharacterMapInAFormatThatCanNotBeRead",
               [](Font& f) {
                   for (size_t i = 0; i < get16(f, at("cmap", 2)); ++i)
                       put16(f, at("cmap", get32(f, at("cmap", 4 + 8 * i + 4))), 2);
               },
               "uses character map format 2, which can't be read."},
        Damage{"UnknownGlyphLocationFormat", [](Font& f) { put16(f, at("head", 50), 2); },
               "is damaged: its 'head' table gives the unknown glyph location format 2."},
        Damage{"NoLineHeight", [](Font& f) { put16(f, at("hhea", 6), get16(f, at("hhea", 4))); },
               "is damaged: its 'hhea' table gives no line height"},
        Damage{"NoLongHorizontalMetrics", [](Font& f) { put16(f, at("hhea", 34), 0); },
               "is damaged: character 32 points outside the 'hmtx' table"},
        Damage{"FewerGlyphsThanTheCharacterMapUses", [](Font& f) { put16(f, at("maxp", 4), 1); },
               "is damaged: it maps character"},
        Damage{"GlyphLocationsRunningBackwards",
               [](Font& f) {
                   const Table loca = table(f, "loca");
                   const bool longOffsets = get16(f, at("head", 50)) == 1;
                   const size_t entries = loca.length / (longOffsets ? 4 : 2);
                   for (size_t i = 0; i < entries; ++i)
                       longOffsets ? put32(f, loca.offset + 4 * i, uint32_t(8 * (entries - i)))
                                   : put16(f, loca.offset + 2 * i, uint32_t(4 * (entries - i)));
               },
               "is damaged: its 'loca' table places glyph"},
        Damage{"GlyphsTooWideForTheAtlas",
               [](Font& f) {
                   put16(f, at("hhea", 4), 1);
                   put16(f, at("hhea", 6), 0);
               },
               "texels wide, more than the 512-texel atlas holds."},
        // The last contour's end point is what sizes the outline: its points need not be there.
        Damage{"EveryCharacterAGlyphOf65535Points",
               [](Font& f) { setEveryLastEndPoint(f, 65534); },
               "has more than 8192 outline points."},
        Damage{"CharactersOf8001PointsEach", everyGlyph8001PointsAtTheOrigin,
               "is damaged: its printable characters have more than 65536 outline points in all, more than a bake of "
               "its atlas can take."},
        Damage{"OutlinesOutsideTheirBoxes",
               [](Font& f) {
                   for (const GlyphData& glyph : glyphData(f))
                       put16(f, glyph.begin + 6, get16(f, glyph.begin + 2)); // right edge := left edge
               },
               "is damaged: the outline of character"},
        Damage{"GlyphsThatAreTheirOwnComponents",
               [](Font& f) {
                   for (const GlyphData& glyph : glyphData(f))
                       if (glyph.end - glyph.begin >= 16) {
                           put16(f, glyph.begin, 0xffff);        // composite
                           put16(f, glyph.begin + 10, 2);        // placed by offsets of a byte each
                           put16(f, glyph.begin + 12, uint32_t(glyph.glyph));
                       }
               },
               "nests components more than 16 deep."},
        Damage{"ComponentsPlacedByMatchingPoints", [](Font& f) { rewriteEveryGlyph(f, -1, {0, 0, 0, 1, 0, 0}); },
               "by matching points, which can't be drawn."},
        // One contour ending at point 0, no instructions, one off-curve point repeating the last position.
        Damage{"ALastContourOfOneOffCurvePoint", [](Font& f) { rewriteEveryGlyph(f, 1, {0, 0, 0, 0, 0x30}); },
               "ends in a contour of one off-curve point."}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(FontAtlas, charactersWithoutRoomInTheAtlasKeepEmptyRecordsAndAWarningNamesTheFont)
{
    // A line height far smaller than the glyphs' boxes: the atlas fills up before the last characters.
    Font font = committedFont();
    put16(font, at("hhea", 6), (get16(font, at("hhea", 4)) - 600) & 0xffff);
    auto atlas = std::make_unique<FontAtlas>();
    std::memset(atlas->bakedChars, 0x55, sizeof(atlas->bakedChars));
    testing::internal::CaptureStdout();
    atlas->bake(font, "font.ttf");
    const std::string warning = testing::internal::GetCapturedStdout();
    EXPECT_THAT(warning, testing::MatchesRegex("Warning: Font file \"font.ttf\" has glyphs too large for the 512 x "
                                               "512 atlas: only the first [0-9]+ of its 96 characters fit; the others "
                                               "are not drawn.\n"));
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    atlas->quad('~', x, y, q);
    EXPECT_EQ(q.x0, q.x1) << "the last character has a glyph";
    EXPECT_EQ(x, 0.0f) << "the last character moves the pen";
}

TEST(FontAtlas, committedFontBakesAGlyphForEveryPrintableCharacter)
{
    auto atlas = std::make_unique<FontAtlas>();
    atlas->bake(committedFont(), "font.ttf");
    expectDrawable(*atlas);
    // Every printable character has its own glyph.
    for (int c = '!'; c <= '~'; ++c) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        atlas->quad(static_cast<unsigned char>(c), x, y, q);
        EXPECT_GT(q.x1, q.x0) << char(c);
        EXPECT_GT(x, 0) << char(c);
    }
}

}  // namespace
