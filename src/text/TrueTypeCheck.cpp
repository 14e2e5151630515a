/*
 * Walks a font the way stb_truetype will during FontAtlas::bake, to refuse one that would lead the
 * library out of bounds or into endless work. run() checks the table directory, finds the tables
 * and the character map, then takes each character of the atlas through glyph index, metrics, box
 * and outline. Numbers are read through a Span that bounds them, and the first failure throws a
 * Defect, whose phrase findTrueTypeDefect returns. Tables, scale and indexMap are filled early and
 * used by the later steps, so the order in run() matters.
 */
#include "text/TrueTypeCheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "app/Diagnostics.h"
#include "text/FontAtlas.h"

namespace {

// stb_truetype follows composite glyphs without limits, so a cycle or an
// exploding tree of components would never end, and it rasterizes whatever
// number of points an outline has: 96 characters of 65,535 points each take
// seconds to bake. These bound the work of a bake; the printable characters
// of a real font have a few dozen points each and a handful of components.
const int maxComponentDepth = 16;
const int maxGlyphsPerCharacter = 64;
const int64_t maxOutlinePointsPerCharacter = 8192;
// Reached by eight characters at the limit above: 8 * 8192 = 65536.
const int64_t maxOutlinePointsPerBake = 65536;

// Thrown by refuse() and caught in findTrueTypeDefect; the phrase completes a sentence that begins
// with the file's name, as in FontAtlas::bake.
struct Defect {
    std::string phrase;
};

template <class... Pieces>
[[noreturn]] void refuse(const Pieces&... pieces)
{
    std::ostringstream phrase;
    (phrase << ... << pieces);
    throw Defect{phrase.str()};
}

// A part of the file that a read must stay in: a table, or one glyph's data.
struct Span {
    int64_t begin = 0;
    int64_t end = 0;
    std::string name;
    bool found = false;
};

// One vertex of an outline as stb_truetype builds it.
struct Vertex {
    bool curve;
    int16_t x, y, cx, cy;
};

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Made for a single run(), since bakePoints and indexMap are not reset. It keeps a pointer to the
// font's bytes, not a copy, so they must outlive it.
class TrueTypeCheck {
public:
    TrueTypeCheck(const unsigned char* font, size_t size) : data(font), file{0, int64_t(size), "the file", true} {}

    void run()
    {
        if (file.end < 12)
            refuse("is not a TrueType font");
        const uint32_t version = u32(file, 0);
        if (version != 0x00010000 && version != 0x74727565) // 'true'
            refuse("is not a TrueType font");
        tableCount = u16(file, 4);
        // Each directory entry takes 16 bytes after a 12-byte header: 10 tables need 172 bytes.
        // table() compares tags directly in the data and relies on this check.
        if (12 + 16 * tableCount > file.end)
            refuse("is damaged: its table directory runs past the end of the file");
        // A table that runs past the end, used or not, is the mark of a cut-off file.
        for (int64_t entry = 12; entry < 12 + 16 * tableCount; entry += 16)
            if (int64_t(u32(file, entry + 8)) + u32(file, entry + 12) > file.end)
                refuse("is damaged: its '",
                       escapeControlBytes(std::string(reinterpret_cast<const char*>(data) + entry, 4)),
                       "' table runs past the end of the file");

        cmap = table("cmap", true);
        head = table("head", true);
        hhea = table("hhea", true);
        hmtx = table("hmtx", true);
        glyf = table("glyf", true);
        loca = table("loca", true);
        maxp = table("maxp", false);

        reader = "its header";
        locationFormat = u16(head, head.begin + 50);
        if (locationFormat > 1)
            refuse("is damaged: its 'head' table gives the unknown glyph location format ", locationFormat);
        if (maxp.found)
            glyphCount = u16(maxp, maxp.begin + 4);
        const int ascent = s16(hhea, hhea.begin + 4);
        const int descent = s16(hhea, hhea.begin + 6);
        // Must come before the division below, and a negative height would turn the scale
        // negative. An ascent of 1900 and a descent of -500 give 44 / 2400, about 0.0183 texels
        // per font unit.
        if (ascent - descent <= 0)
            refuse("is damaged: its 'hhea' table gives no line height (ascent ", ascent, ", descent ", descent, ")");
        scale = FontAtlas::pixelHeight / (ascent - descent);

        findCharacterMap();
        for (int c = FontAtlas::firstChar; c < FontAtlas::firstChar + FontAtlas::charCount; ++c)
            checkCharacter(c);
    }

private:
    // Reads a big-endian number of count bytes, so 01 02 gives 258. Offsets are 64-bit, so sums of
    // the file's 32-bit fields can't wrap round and slip past the bounds test.
    uint32_t read(const Span& span, int64_t at, int count) const
    {
        if (at < span.begin || at + count > span.end)
            refuse("is damaged: ", reader, " points outside ", span.name, " (byte ", at, ")");
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | data[at + i];
        return value;
    }
    uint8_t u8(const Span& span, int64_t at) const { return uint8_t(read(span, at, 1)); }
    int8_t s8(const Span& span, int64_t at) const { return int8_t(u8(span, at)); }
    uint16_t u16(const Span& span, int64_t at) const { return uint16_t(read(span, at, 2)); }
    int16_t s16(const Span& span, int64_t at) const { return int16_t(u16(span, at)); }
    uint32_t u32(const Span& span, int64_t at) const { return read(span, at, 4); }

    // The first directory entry with the tag, as stb_truetype finds it; an offset of 0 counts as missing.
    Span table(const char* tag, bool required) const
    {
        const std::string name = std::string("the '") + tag + "' table";
        for (int64_t i = 0; i < tableCount; ++i) {
            const int64_t entry = 12 + 16 * i;
            if (std::memcmp(data + entry, tag, 4) != 0)
                continue;
            const int64_t offset = u32(file, entry + 8);
            const int64_t length = u32(file, entry + 12);
            if (offset == 0)
                break;
            return Span{offset, offset + length, name, true};
        }
        if (required)
            refuse("has no '", tag, "' table");
        return Span{0, 0, name, false};
    }

    // The last Unicode encoding record wins, as in stb_truetype.
    void findCharacterMap()
    {
        reader = "its character map";
        const int subtables = u16(cmap, cmap.begin + 2);
        for (int i = 0; i < subtables; ++i) {
            const int64_t record = cmap.begin + 4 + 8 * i;
            const int platform = u16(cmap, record);
            if (platform == 3) { // Microsoft: Unicode BMP or full repertoire
                const int encoding = u16(cmap, record + 2);
                if (encoding == 1 || encoding == 10)
                    indexMap = cmap.begin + u32(cmap, record + 4);
            } else if (platform == 0) { // Unicode
                indexMap = cmap.begin + u32(cmap, record + 4);
            }
        }
        // Zero can mean only that no record matched: table() rejects an offset of 0, so a map that
        // was found lies beyond it.
        if (indexMap == 0)
            refuse("has no Unicode character map");
        const int format = u16(cmap, indexMap);
        if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
            refuse("uses character map format ", format, ", which can't be read");
    }

    // Glyph of character c, or 0 when the map has none. Glyph 0 is checked like the others, since
    // the bake draws it for characters the font lacks. A corrupt format 12 or 13 map can give a
    // negative result, which checkCharacter refuses.
    int64_t glyphIndex(int c) const
    {
        const int64_t map = indexMap;
        const int format = u16(cmap, map);
        if (format == 0) {
            const int bytes = u16(cmap, map + 2);
            return c < bytes - 6 ? u8(cmap, map + 6 + c) : 0;
        }
        if (format == 6) {
            const int64_t first = u16(cmap, map + 6);
            const int64_t count = u16(cmap, map + 8);
            return c >= first && c < first + count ? u16(cmap, map + 10 + (c - first) * 2) : 0;
        }
        if (format == 4) {
            // The binary search over the segment ends, steered by the subtable's own search fields.
            const int64_t segments = u16(cmap, map + 6) >> 1;
            // The stored values count bytes, so halving gives entries. With segment ends 60, 90,
            // 126 and 65535, a halved searchRange of 4, entrySelector 2 and c = 65, the search
            // starts one entry before the first, tries a step of 2 (65 > 90 fails), takes a step
            // of 1 (65 > 60), and the closing step lands on entry 1, the segment ending at 90.
            int64_t searchRange = u16(cmap, map + 8) >> 1;
            int entrySelector = u16(cmap, map + 10);
            const int64_t rangeShift = u16(cmap, map + 12) >> 1;
            const int64_t endCount = map + 14;
            int64_t search = endCount;
            if (c >= u16(cmap, search + rangeShift * 2))
                search += rangeShift * 2;
            search -= 2;
            while (entrySelector) {
                searchRange >>= 1;
                if (c > u16(cmap, search + searchRange * 2))
                    search += searchRange * 2;
                --entrySelector;
            }
            search += 2;
            const int64_t item = uint16_t((search - endCount) >> 1);
            const int start = u16(cmap, map + 14 + segments * 2 + 2 + 2 * item);
            const int last = u16(cmap, endCount + 2 * item);
            if (c < start || c > last)
                return 0;
            const int64_t rangeOffset = u16(cmap, map + 14 + segments * 6 + 2 + 2 * item);
            // No offset: the glyph is c plus a delta, modulo 65536, so 65 with a delta of -29
            // gives 36.
            if (rangeOffset == 0)
                return uint16_t(c + s16(cmap, map + 14 + segments * 4 + 2 + 2 * item));
            // The offset counts from the place where it is itself stored, so that position is
            // added back, plus two bytes for each character past the segment's start.
            return u16(cmap, rangeOffset + (c - start) * 2 + map + 14 + segments * 6 + 2 + 2 * item);
        }
        // Formats 12 and 13: a binary search over groups of characters.
        const uint32_t groups = u32(cmap, map + 12);
        int64_t low = 0, high = int32_t(groups);
        while (low < high) {
            const int64_t middle = low + ((high - low) >> 1);
            const uint32_t startChar = u32(cmap, map + 16 + middle * 12);
            const uint32_t endChar = u32(cmap, map + 16 + middle * 12 + 4);
            if (uint32_t(c) < startChar) {
                high = middle;
            } else if (uint32_t(c) > endChar) {
                low = middle + 1;
            } else {
                const uint32_t startGlyph = u32(cmap, map + 16 + middle * 12 + 8);
                // Format 12 numbers a group's glyphs in sequence: a group from 32 starting at
                // glyph 3 gives 36 for character 65. In format 13 the whole group shares one
                // glyph.
                return int32_t(format == 12 ? startGlyph + uint32_t(c) - startChar : startGlyph);
            }
        }
        return 0;
    }

    // The values are dropped; the reads themselves are the check. With 3 long metrics, glyph 5
    // takes its advance from entry 2 at byte 8 and its bearing from byte 12 + 2 * 2 = 16. With
    // none, the advance would sit at byte -4, which read() refuses.
    void readHorizontalMetrics(int64_t glyph) const
    {
        const int64_t longMetrics = u16(hhea, hhea.begin + 34);
        if (glyph < longMetrics) {
            s16(hmtx, hmtx.begin + 4 * glyph);
            s16(hmtx, hmtx.begin + 4 * glyph + 2);
        } else {
            s16(hmtx, hmtx.begin + 4 * (longMetrics - 1));
            s16(hmtx, hmtx.begin + 4 * longMetrics + 2 * (glyph - longMetrics));
        }
    }

    // Where the glyph's data lies; false for a glyph without data (drawn as nothing).
    bool glyphData(int64_t glyph, Span& span) const
    {
        // Component indices arrive here unchecked, and one beyond the glyphs counts as empty; for
        // the character's own glyph, checkCharacter has already refused that.
        if (glyph >= glyphCount)
            return false;
        int64_t start, end;
        // Both formats read one entry past the glyph's own, as the next glyph's start is this
        // one's end; the short format stores halved offsets.
        if (locationFormat == 0) {
            start = int64_t(u16(loca, loca.begin + glyph * 2)) * 2;
            end = int64_t(u16(loca, loca.begin + glyph * 2 + 2)) * 2;
        } else {
            start = u32(loca, loca.begin + glyph * 4);
            end = u32(loca, loca.begin + glyph * 4 + 4);
        }
        if (start == end)
            return false;
        if (start > end || end > glyf.end - glyf.begin)
            refuse("is damaged: its 'loca' table places glyph ", glyph, " outside the 'glyf' table");
        span = Span{glyf.begin + start, glyf.begin + end, "glyph " + std::to_string(glyph), true};
        return true;
    }

    // Takes one character through the steps of the bake. reader is set first because the refusals
    // that follow use it to name the character.
    void checkCharacter(int c)
    {
        reader = c > 32 && c < 127 ? std::string("character '") + char(c) + "'" : "character " + std::to_string(c);
        const int64_t glyph = glyphIndex(c);
        if (glyph < 0 || glyph >= glyphCount)
            refuse("is damaged: it maps ", reader, " to glyph ", glyph, " of its ", glyphCount);
        readHorizontalMetrics(glyph);

        Box box;
        Span header;
        if (glyphData(glyph, header)) {
            box = Box{s16(header, header.begin + 2), s16(header, header.begin + 4), s16(header, header.begin + 6),
                      s16(header, header.begin + 8)};
            if (box.x0 > box.x1 || box.y0 > box.y1)
                refuse("is damaged: glyph ", glyph, " of ", reader, " has an inverted box");
        }
        // The bake sizes the glyph's bitmap from its box; one wider than the atlas would be written past its edge.
        const int width = int(std::ceil(box.x1 * scale + 0.0f)) - int(std::floor(box.x0 * scale + 0.0f));
        // The width rounds outwards to whole texels: at a scale of 44 / 2400, a box from 100 to
        // 1150 spans 1.83 to 21.08, hence 1 to 22, or 21 texels. Up to 510 pass.
        if (width > FontAtlas::size - 2)
            refuse("is damaged: glyph ", glyph, " of ", reader, " is ", width, " texels wide, more than the ",
                   FontAtlas::size, "-texel atlas holds");

        glyphsVisited = 0;
        outlinePoints = 0;
        // The rasterizer fills the bitmap sized by the box: the outline must stay inside it.
        for (const Vertex& v : outline(glyph, 0)) {
            // A curve stays within the triangle of its ends and control point, so testing those
            // points is enough. For moves and lines cx and cy have no meaning and are skipped.
            const bool inside = inBox(box, v.x, v.y) && (!v.curve || inBox(box, v.cx, v.cy));
            if (!inside)
                refuse("is damaged: the outline of ", reader, " leaves the box of its glyph ", glyph);
        }
    }

    static bool inBox(const Box& box, int x, int y) { return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1; }

    // Builds the glyph's outline in font units, calling itself through compositeOutline for
    // components. Each call counts against the character's limit, even for an empty or repeated
    // glyph, which stops a component tree that branches widely without nesting deeply.
    std::vector<Vertex> outline(int64_t glyph, int depth)
    {
        if (++glyphsVisited > maxGlyphsPerCharacter)
            refuse("is damaged: ", reader, " is built from more than ", maxGlyphsPerCharacter, " glyphs");
        Span span;
        if (!glyphData(glyph, span))
            return {};
        const int contours = s16(span, span.begin);
        if (contours > 0)
            return simpleOutline(span, contours);
        if (contours < 0)
            return compositeOutline(span, depth);
        return {};
    }

    std::vector<Vertex> simpleOutline(const Span& glyph, int contours)
    {
        struct Point {
            uint8_t flags;
            int16_t x, y;
        };
        const int64_t endPoints = glyph.begin + 10;
        const int64_t instructions = u16(glyph, endPoints + 2 * contours);
        int64_t at = endPoints + 2 * contours + 2 + instructions;
        // The last contour's end is the highest point index, so one more is the count; the order
        // check below is what makes that hold.
        const int count = 1 + u16(glyph, endPoints + 2 * contours - 2);
        for (int j = 0, previous = -1; j < contours; ++j) {
            const int end = u16(glyph, endPoints + 2 * j);
            if (end <= previous)
                refuse("is damaged: ", glyph.name, " of ", reader, " has its contours out of order");
            previous = end;
        }
        // Counted before the points are decoded, so that an oversized glyph is refused before
        // memory is taken for them. A component used twice counts twice.
        outlinePoints += count;
        bakePoints += count;
        if (outlinePoints > maxOutlinePointsPerCharacter)
            refuse("is damaged: ", reader, " has more than ", maxOutlinePointsPerCharacter, " outline points");
        if (bakePoints > maxOutlinePointsPerBake)
            refuse("is damaged: its printable characters have more than ", maxOutlinePointsPerBake,
                   " outline points in all, more than a bake of its atlas can take");

        std::vector<Point> points(size_t(count), Point{0, 0, 0});
        uint8_t flags = 0, repeats = 0;
        for (Point& point : points) {
            // A flag byte with bit 8 set is followed by a count of further points that share it: a
            // count of 3 covers four points. A count that runs past the last point is cut off by
            // the loop.
            if (repeats == 0) {
                flags = u8(glyph, at++);
                if (flags & 8)
                    repeats = u8(glyph, at++);
            } else {
                --repeats;
            }
            point.flags = flags;
        }
        // Each coordinate a delta: one byte with its sign in a flag, none (the same again), or 16 bits.
        auto readCoordinates = [&](uint8_t byteFlag, uint8_t sameOrPositiveFlag, int16_t Point::*coordinate) {
            int32_t value = 0;
            for (Point& point : points) {
                if (point.flags & byteFlag) {
                    const int16_t delta = u8(glyph, at++);
                    value += (point.flags & sameOrPositiveFlag) ? delta : -delta;
                } else if (!(point.flags & sameOrPositiveFlag)) {
                    value += s16(glyph, at);
                    at += 2;
                }
                point.*coordinate = int16_t(value);
            }
        };
        // x must come first: both calls move the same read position, and the y deltas begin where
        // the x deltas end.
        readCoordinates(2, 16, &Point::x);
        readCoordinates(4, 32, &Point::y);

        // Contours into moves, lines and curves; off-curve neighbours imply an on-curve midpoint.
        std::vector<Vertex> vertices;
        auto add = [&](bool curve, int32_t vx, int32_t vy, int32_t vcx, int32_t vcy) {
            vertices.push_back(Vertex{curve, int16_t(vx), int16_t(vy), int16_t(vcx), int16_t(vcy)});
        };
        // The contour starts at (sx, sy); (cx, cy) is the off-curve point still waiting for its
        // curve's end, valid while wasOff is set; (scx, scy) is the off-curve point a contour
        // began with, kept for closing it.
        int32_t sx = 0, sy = 0, cx = 0, cy = 0, scx = 0, scy = 0;
        bool wasOff = false, startOff = false;
        // Joins the contour back to its start with a line, or with a curve if a control point is
        // pending. After an off-curve beginning, the saved point controls the last curve, preceded
        // by one to the midpoint if another control is pending.
        auto closeShape = [&]() {
            if (startOff) {
                if (wasOff)
                    add(true, (cx + scx) >> 1, (cy + scy) >> 1, cx, cy);
                add(true, sx, sy, scx, scy);
            } else if (wasOff) {
                add(true, sx, sy, cx, cy);
            } else {
                add(false, sx, sy, 0, 0);
            }
        };
        int nextMove = 0;
        for (int i = 0, j = 0; i < count; ++i) {
            const Point& point = points[size_t(i)];
            if (nextMove == i) {
                if (i != 0)
                    closeShape();
                startOff = !(point.flags & 1);
                if (startOff) {
                    scx = point.x;
                    scy = point.y;
                    // stb_truetype looks at the point after, which the last point doesn't have.
                    if (i + 1 == count)
                        refuse("is damaged: ", glyph.name, " of ", reader, " ends in a contour of one off-curve point");
                    const Point& following = points[size_t(i) + 1];
                    // The outline needs an on-curve start. If the next point is off-curve too, the
                    // start is their midpoint, (0, 0) and (10, 4) giving (5, 2), and that point is
                    // still handled in its turn; an on-curve one becomes the start itself and is
                    // skipped.
                    if (!(following.flags & 1)) {
                        sx = (point.x + int32_t(following.x)) >> 1;
                        sy = (point.y + int32_t(following.y)) >> 1;
                    } else {
                        sx = following.x;
                        sy = following.y;
                        ++i;
                    }
                } else {
                    sx = point.x;
                    sy = point.y;
                }
                add(false, sx, sy, 0, 0);
                wasOff = false;
                nextMove = 1 + u16(glyph, endPoints + j * 2);
                ++j;
            } else if (!(point.flags & 1)) {
                // A second off-curve point in a row: controls (10, 0) and (20, 10) end a curve at
                // (15, 5), and the newer one becomes pending.
                if (wasOff)
                    add(true, (cx + point.x) >> 1, (cy + point.y) >> 1, cx, cy);
                cx = point.x;
                cy = point.y;
                wasOff = true;
            } else {
                if (wasOff)
                    add(true, point.x, point.y, cx, cy);
                else
                    add(false, point.x, point.y, 0, 0);
                wasOff = false;
            }
        }
        // The loop closes a contour only when the next one begins, so the last is closed here.
        closeShape();
        return vertices;
    }

    // Reads one variable-length record per component and appends that component's outline once
    // placed. The depth test bounds the recursion: a glyph that contains itself is refused instead
    // of recursing without end.
    std::vector<Vertex> compositeOutline(const Span& glyph, int depth)
    {
        if (depth >= maxComponentDepth)
            refuse("is damaged: ", reader, " nests components more than ", maxComponentDepth, " deep");
        std::vector<Vertex> vertices;
        int64_t at = glyph.begin + 10;
        bool more = true;
        while (more) {
            const uint16_t flags = u16(glyph, at);
            const uint16_t component = u16(glyph, at + 2);
            at += 4;
            float mtx[6] = {1, 0, 0, 1, 0, 0};
            if (!(flags & 2))
                refuse("places a component of ", glyph.name, " of ", reader, " by matching points, which can't be drawn");
            if (flags & 1) {
                mtx[4] = s16(glyph, at);
                mtx[5] = s16(glyph, at + 2);
                at += 4;
            } else {
                mtx[4] = s8(glyph, at);
                mtx[5] = s8(glyph, at + 1);
                at += 2;
            }
            if (flags & 8) {
                // A fixed-point number with 14 fraction bits: 8192 is 0.5, and the range is -2 to
                // just under 2.
                mtx[0] = mtx[3] = s16(glyph, at) / 16384.0f;
                at += 2;
            } else if (flags & 64) {
                mtx[0] = s16(glyph, at) / 16384.0f;
                mtx[3] = s16(glyph, at + 2) / 16384.0f;
                at += 4;
            } else if (flags & 128) {
                mtx[0] = s16(glyph, at) / 16384.0f;
                mtx[1] = s16(glyph, at + 2) / 16384.0f;
                mtx[2] = s16(glyph, at + 4) / 16384.0f;
                mtx[3] = s16(glyph, at + 6) / 16384.0f;
                at += 8;
            }
            // stb_truetype scales the placed component by the lengths of the matrix columns once more.
            const float m = float(std::sqrt(mtx[0] * mtx[0] + mtx[1] * mtx[1]));
            const float n = float(std::sqrt(mtx[2] * mtx[2] + mtx[3] * mtx[3]));
            auto place = [&](float scaleBy, float a, float b, float offset, int16_t px, int16_t py) {
                // With a uniform scale of 0.5 and an x offset of 20, px = 100 becomes 0.5 * (0.5 *
                // 100 + 20) = 35.
                const float value = scaleBy * (a * px + b * py + offset);
                // The cast drops the fraction towards zero, so -32768.9 still fits in 16 bits;
                // beyond these limits the conversion would be undefined.
                if (!(value > -32769.0f && value < 32768.0f))
                    refuse("is damaged: ", glyph.name, " of ", reader, " places a component out of range");
                return int16_t(value);
            };
            for (Vertex v : outline(component, depth + 1)) {
                const Vertex placed{v.curve, place(m, mtx[0], mtx[2], mtx[4], v.x, v.y),
                                    place(n, mtx[1], mtx[3], mtx[5], v.x, v.y),
                                    place(m, mtx[0], mtx[2], mtx[4], v.cx, v.cy),
                                    place(n, mtx[1], mtx[3], mtx[5], v.cx, v.cy)};
                vertices.push_back(placed);
            }
            more = flags & 32;
        }
        return vertices;
    }

    const unsigned char* data;
    const Span file;
    int64_t tableCount = 0;
    Span cmap, head, hhea, hmtx, glyf, loca, maxp;
    int locationFormat = 0;
    int64_t glyphCount = 0xffff; // without a 'maxp' table, as stb_truetype assumes
    float scale = 0;
    int64_t indexMap = 0;
    std::string reader = "its table directory"; // what is being read, for the defect's phrase
    int glyphsVisited = 0;
    int64_t outlinePoints = 0; // of the character being checked
    int64_t bakePoints = 0;    // of every character so far
};

}  // namespace

// Returns the phrase of the first defect, or an empty string when the checks pass. Only Defect is
// caught; another exception, such as a failed allocation, goes on to the caller.
std::string findTrueTypeDefect(const unsigned char* font, size_t size)
{
    try {
        TrueTypeCheck(font, size).run();
    } catch (const Defect& defect) {
        return defect.phrase;
    }
    return std::string();
}
