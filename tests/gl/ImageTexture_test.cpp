/*
 * Builds image files on disk, loads them through GLRenderTexture's file constructor, and checks
 * either the resulting texture byte for byte or the text of the refusal. Well-formed pictures come
 * first, then tables of damaged files, then saving to PNG, grey pictures and headers that declare
 * huge sizes. The tables hold closures: they are filled when the tests are registered, while the
 * encoding, the damage and the GL calls happen inside each test body. The tests share the relative
 * directory textures/, the current GL context and its pixel store state, so a test that changes
 * such state puts it back.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "app/CheckReports.h"
#include "gl/GLRenderTexture.h"
#include "support/GLTestContext.h"

using check_reports::conditionReport;
using check_reports::expectReportEverywhere;
using check_reports::lineOfCheck;
using check_reports::runFailingCheck;

namespace {

enum class FileType { tga, png };

// One well-formed file and the texture it must become. The component count has to agree with both
// GL formats, since the pixels are written with the one and read back with the other; the type
// picks the encoder as well as the file extension.
struct ImageCase {
    const char* name;
    FileType type;
    int width;
    int height;
    int components;
    GLenum internalFormat;
    GLenum format;
};

// Distinct bytes for every component of every pixel, top row first as in the file.
std::vector<uint8_t> patternPixels(int width, int height, int components)
{
    // Each factor is widened before the multiplication, so the product is not computed in int.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(components));
    // Byte i is 17 + 13 * i modulo 256: 17, 30, 43 and so on. As 13 is odd, a value comes back
    // only after 256 bytes; a 5 x 3 RGB picture uses 45.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(17 + 13 * i);
    return pixels;
}

// The type decides the encoding and the path's extension plays no part, which lets other tests
// write to names such as base.image. The PNG writer also wants the row stride in bytes, whereas
// the TGA writer takes the rows as tightly packed. A failed assertion here returns from this
// helper alone, so the caller runs on with the failure recorded.
void writeImage(const std::string& path, FileType type, int width, int height, int components,
                const std::vector<uint8_t>& pixels)
{
    const int written = type == FileType::tga
                            ? stbi_write_tga(path.c_str(), width, height, components, pixels.data())
                            : stbi_write_png(path.c_str(), width, height, components, pixels.data(),
                                             width * components);
    ASSERT_NE(written, 0) << path;
}

// The value starts at -1 because a failed query leaves it untouched, and -1 then shows up in the
// comparison instead of a plausible 0.
GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The texture drawn by a fullscreen quad over a new width x height RGBA target, read back.
testing_support::Image drawnOverATarget(GLRenderTexture& texture, int width, int height)
{
    // The quad has to be drawn between makeCurrent and release to land in this target. The error
    // check after them covers the set-up, the draw and the release together, before the pixels are
    // read back.
    GLRenderTexture target(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    testing_support::setPostProcessState(width, height);
    target.makeCurrent();
    texture.bindTexture(0);
    drawFullscreenQuad();
    target.release();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return testing_support::readTarget(&target);
}

// Test names show the case name, not the bytes of the case.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

// Every refusal of an image file is the one check of the image constructor, with the reader's reason.
std::string imageReport(const std::string& message)
{
    // This text serves twice: to look up the line of the check in the source file, and as the
    // condition the report must quote. If the check in gl/GLRenderTexture.cpp is reworded, this
    // string has to follow.
    const char* condition = "image.load(fileName, largest, reason)";
    return conditionReport("GLRenderTexture", lineOfCheck("gl/GLRenderTexture.cpp", condition), condition, message);
}

class ImageTexture : public testing::TestWithParam<ImageCase> {};

}  // namespace

TEST_P(ImageTexture, uploadsTheFileTopRowAsTextureRowZeroInItsOwnFormat)
{
    const ImageCase& c = GetParam();
    const std::string path = std::string("textures/image.") + (c.type == FileType::tga ? "tga" : "png");
    const std::vector<uint8_t> pixels = patternPixels(c.width, c.height, c.components);
    writeImage(path, c.type, c.width, c.height, c.components, pixels);

    // A foreign framebuffer is bound beforehand, so that finding 0 bound afterwards proves the
    // constructor set it. Without this, 0 could simply be left over from before. The binding is
    // checked ahead of the deletion because deleting a bound framebuffer resets the binding to 0
    // by itself.
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    GLRenderTexture texture(path.c_str());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    glDeleteFramebuffers(1, &other);

    EXPECT_EQ(texture.width, c.width);
    EXPECT_EQ(texture.height, c.height);
    EXPECT_EQ(texture.samples, 1);
    EXPECT_FALSE(texture.depth);
    EXPECT_FALSE(texture.bound);
    EXPECT_EQ(texture.internalFormat, c.internalFormat);
    EXPECT_EQ(texture.format, c.format);
    EXPECT_EQ(texture.type, GLenum(GL_UNSIGNED_BYTE));

    texture.bindTexture(0);
    // The same facts are asked of GL itself, so that the object's fields and the real texture
    // cannot drift apart. Nearest filtering and clamped edges are part of what is promised, and
    // the drawing tests rely on exact texel values.
    GLint internalFormat = 0, minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(GLenum(internalFormat), c.internalFormat);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_NEAREST);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);

    std::vector<uint8_t> uploaded(pixels.size(), 0);
    // Under the default alignment of 4, a row of three RGB pixels (9 bytes) would be padded to 12.
    // Two rows would then take 21 bytes and overrun the 18 of the vector, with the second row
    // shifted as well.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, c.format, GL_UNSIGNED_BYTE, uploaded.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(uploaded, pixels);
    // The upload must leave the unpack alignment at GL's default of 4, or later uploads elsewhere
    // would read their rows wrongly.
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
}

// The rows are 3, 6, 9, 15, 12 and 8 bytes long. Those that are no multiple of four go wrong if
// the upload assumes padded rows, and those that are show that the usual case still works.
INSTANTIATE_TEST_SUITE_P(
    ComponentCounts, ImageTexture,
    testing::Values(ImageCase{"greyTga", FileType::tga, 3, 2, 1, GL_R8, GL_RED},
                    ImageCase{"greyAlphaPng", FileType::png, 3, 2, 2, GL_RG8, GL_RG},
                    ImageCase{"rgbTgaOddWidth", FileType::tga, 3, 2, 3, GL_RGB8, GL_RGB},
                    ImageCase{"rgbPngOddWidth", FileType::png, 5, 3, 3, GL_RGB8, GL_RGB},
                    ImageCase{"rgbaTga", FileType::tga, 3, 2, 4, GL_RGBA8, GL_RGBA},
                    ImageCase{"rgbaPng", FileType::png, 2, 3, 4, GL_RGBA8, GL_RGBA}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// Two opposite corners are enough to tell the orientations apart: with the rows upside down the
// origin would be blue, with the columns mirrored it would be green. The target has the size of
// the picture, so each target pixel shows one texel.
TEST(ImageTextureSampling, texcoordOriginIsTheTopLeftPixelOfTheFile)
{
    // Top row red, green; bottom row blue, white.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    writeImage("textures/corners.png", FileType::png, 2, 2, 4, pixels);
    GLRenderTexture texture("textures/corners.png");

    // Target row 0 is drawn with t near 0.
    const testing_support::Image image = drawnOverATarget(texture, 2, 2);
    const uint8_t* origin = image.at(0, 0);
    EXPECT_EQ(std::vector<uint8_t>(origin, origin + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    const uint8_t* fileBottomRight = image.at(1, 1);
    EXPECT_EQ(std::vector<uint8_t>(fileBottomRight, fileBottomRight + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(ImageTextureFailure, missingFileNamesTheFileAndTheSystemReason)
{
    expectReportEverywhere(runFailingCheck([] { GLRenderTexture("textures/none.png"); }),
                           imageReport("Could not open image file \"textures/none.png\": No such file or "
                                           "directory."));
}

TEST(ImageTextureFailure, corruptFileNamesTheFileAndTheDecoderReason)
{
    // TGA files have no signature at their start, so a reader must judge them by their header
    // fields. Here byte 1, the colour map type, is the letter h, which is neither 0 nor 1; the
    // .tga extension does not make up for that.
    testing_support::writeWholeFile("textures/corrupt.tga", "this is not an image at all, really");
    expectReportEverywhere(runFailingCheck([] { GLRenderTexture("textures/corrupt.tga"); }),
                           imageReport("Could not load image file \"textures/corrupt.tga\": unknown image type."));
}

TEST(ImageTextureFailure, anImageLargerThanTheDriverTakesNamesTheFileAndItsSize)
{
    // The limit is read at run time because it differs between drivers. One pixel more in width
    // and a height of 1 exceed it with a small file: for a limit of 16384 that is 16385 pixels, or
    // 65540 bytes before compression.
    const int largest = integer(GL_MAX_TEXTURE_SIZE);
    writeImage("textures/wide.png", FileType::png, largest + 1, 1, 4, patternPixels(largest + 1, 1, 4));
    const std::string size = std::to_string(largest);
    expectReportEverywhere(
        runFailingCheck([] { GLRenderTexture("textures/wide.png"); }),
        imageReport("Image file \"textures/wide.png\" is " + std::to_string(largest + 1) +
                            " x 1 pixels; the driver's textures are at most " + size + " x " + size + "."));
}

TEST(ImageTextureFailure, whatIsNotARegularFileIsRefusedWithoutBeingRead)
{
    ASSERT_EQ(mkfifo("textures/pipe.tga", 0644), 0); // no writer: an ordinary open would wait for ever
    std::filesystem::create_directory("textures/folder.tga");
    // A link's relative target is resolved from the directory of the link, so loop.tga points to
    // itself and opening it fails with the system's own reason. The FIFO and the directory are
    // instead refused for what they are.
    std::filesystem::create_symlink("loop.tga", "textures/loop.tga");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"textures/pipe.tga", "\"textures/pipe.tga\" is a FIFO, not a regular file."},
        {"textures/folder.tga", "\"textures/folder.tga\" is a directory, not a regular file."},
        {"textures/loop.tga", "Could not open image file \"textures/loop.tga\": Too many levels of symbolic links."},
    };
    for (const auto& c : cases) {
        // Names the file in the output of any failure within this pass, as the cases share one
        // expectation line.
        SCOPED_TRACE(c.file);
        expectReportEverywhere(runFailingCheck([&] { GLRenderTexture texture(c.file); }), imageReport(c.message));
    }
}

namespace {

// With four components the base picture has 16 * 8 * 4 = 512 bytes of pixels. The expected
// outcomes in the table below depend on these numbers.
const int hostileWidth = 16, hostileHeight = 8;

// Left half of every row one colour, right half a pattern: runs and raw
// packets in the run-length encoded form.
std::vector<uint8_t> hostilePixels()
{
    std::vector<uint8_t> pixels = patternPixels(hostileWidth, hostileHeight, 4);
    // Row y starts with eight equal pixels (y, 40 + y, 80 + y, 120 + y), for example (2, 42, 82,
    // 122) in row 2. The run differs from row to row, so a picture decoded with rows shifted or
    // swapped does not pass for the right one.
    for (int y = 0; y < hostileHeight; ++y)
        for (int x = 0; x < hostileWidth / 2; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[(size_t(y) * hostileWidth + size_t(x)) * 4 + size_t(c)] = uint8_t(40 * c + y);
    return pixels;
}

// The order matters: the value is used as an index into baseNames where the seeded cases get their
// names.
enum class Base { rawTga, rleTga, png };

// Encodes the picture to disk and reads the file back, so each caller gets its own intact copy to
// damage. The run-length switch is a global of stb_image_write; it is saved and restored so that
// other tests write their TGA files as before. A failed write does not skip the restore, because
// the assertion in writeImage leaves only writeImage.
std::string baseFile(Base base)
{
    const char* path = "textures/base.image";
    const std::vector<uint8_t> pixels = hostilePixels();
    const int rle = stbi_write_tga_with_rle;
    stbi_write_tga_with_rle = base == Base::rleTga;
    writeImage(path, base == Base::png ? FileType::png : FileType::tga, hostileWidth, hostileHeight, 4, pixels);
    stbi_write_tga_with_rle = rle;
    return testing_support::readWholeFile(path);
}

// What loading a hostile file must give.
enum class Outcome {
    truncated,      // refused: the file ends before its pixels do
    unread,         // refused: the file goes on after its pixels, with no TGA 2.0 footer
    pngUnread,      // refused: the file goes on after its end chunk
    decoderError,   // refused by the decoder itself (libpng, stb_image)
    refused,        // refused, for whichever reason
    loads,          // a texture of the base image, pixel for pixel
    either,         // a texture, or a refusal; never a crash
    refusedOrSame,  // refused, or a texture of the base image pixel for pixel: never another picture
};

// One damaged file. The mutation receives the bytes of a freshly encoded base file and edits them
// in place. The name becomes part of the test's name, so it must be unique in the table and
// consist of letters, digits and underscores.
struct HostileImage {
    std::string name;
    Base base;
    std::function<void(std::string&)> mutate;
    Outcome outcome;
};

void PrintTo(const HostileImage& c, std::ostream* out) { *out << c.name; }

// Low byte first, as TGA stores its numbers: 495 is 0x01EF and becomes EF 01. The value has to fit
// in 16 bits, since higher bits are dropped.
void setLittleEndian16(std::string& bytes, size_t at, unsigned value)
{
    bytes[at] = char(value & 255);
    bytes[at + 1] = char(value >> 8);
}

// The size is an absolute byte count. A size beyond the end would lengthen the file with zero
// bytes instead of cutting it, so it has to be below the size of the base file.
std::function<void(std::string&)> truncateTo(size_t size)
{
    return [size](std::string& bytes) { bytes.resize(size); };
}

std::function<void(std::string&)> setByte(size_t at, unsigned value)
{
    return [at, value](std::string& bytes) { bytes[at] = char(value); };
}

void setBigEndian32(std::string& bytes, size_t at, uint32_t value)
{
    // The shifts run 24, 16, 8, 0, so the highest byte comes first: 100000 is 0x000186A0 and is
    // stored as 00 01 86 A0.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (24 - 8 * i));
}

uint32_t bigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // The cast to uint8_t is needed where char is signed: a byte such as 0xA0 would otherwise be
    // extended with ones and overwrite the bytes already gathered.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// A PNG header field in IHDR, big-endian, leaving the chunk's CRC as it was.
std::function<void(std::string&)> setPngHeader32(size_t at, uint32_t value)
{
    // The header starts after 8 bytes of signature, 4 of length and 4 of type, which puts the
    // width at offset 16 and the height at 20. The bit depth and the colour type follow as single
    // bytes at 24 and 25.
    return [at, value](std::string& bytes) { setBigEndian32(bytes, at, value); };
}

// The CRC of PNG chunks (ISO 3309), bit by bit: small and plainly right.
uint32_t pngCrc(const std::string& bytes, size_t begin, size_t end)
{
    // The register starts with all bits set and is inverted at the end. In the inner loop, 0 minus
    // the low bit is either all ones or zero, so the polynomial is applied exactly when the bit
    // shifted out is 1. The range includes begin and excludes end.
    uint32_t crc = 0xffffffffu;
    for (size_t i = begin; i < end; ++i) {
        crc ^= uint8_t(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// Where a chunk lies in the file. Besides its data it takes 12 bytes: length and type, 4 each,
// before the data and the CRC, 4 more, behind it.
struct PngChunk {
    size_t at;      // its length field
    size_t length;  // of its data
};

// The first chunk of the type (stb_image writes one IDAT).
PngChunk pngChunk(const std::string& bytes, const char* type)
{
    // The walk starts behind the 8-byte signature and steps over whole chunks, 12 bytes plus the
    // data length. The loop condition makes sure that length and type can be read.
    for (size_t at = 8; at + 12 <= bytes.size(); at += 12 + bigEndian32(bytes, at))
        if (bytes.compare(at + 4, 4, type) == 0)
            return PngChunk{at, bigEndian32(bytes, at)};
    ADD_FAILURE() << "no " << type << " chunk";
    // An empty chunk at the first position lets the caller go on within the bytes of the file; the
    // failure is already recorded.
    return PngChunk{8, 0};
}

// Gives the chunk the CRC of what it now holds.
void fixPngCrc(std::string& bytes, const PngChunk& chunk)
{
    // The CRC covers the type and the data but not the length field. For IHDR, at offset 8 with 13
    // bytes of data, that is bytes 12 to 28, with the result stored at 29 to 32. Call it after the
    // last change to the chunk.
    setBigEndian32(bytes, chunk.at + 8 + chunk.length, pngCrc(bytes, chunk.at + 4, chunk.at + 8 + chunk.length));
}

// A TGA 2.0 extension area of its fixed 495 bytes behind the pixels, then
// `tables` bytes (the tables it may point to), then the footer pointing to it.
std::function<void(std::string&)> appendExtensionAndFooter(size_t tables)
{
    return [tables](std::string& bytes) {
        // The offset must be taken before anything is appended: it is where the extension area
        // begins and what the footer has to point to.
        const size_t extension = bytes.size();
        bytes += std::string(495 + tables, '\0');
        // The area begins with its own size as a 16-bit number, and the tests expect a footer to
        // count only if this matches.
        setLittleEndian16(bytes, extension, 495);
        // The footer has 26 bytes: two 4-byte offsets, then the signature. The explicit length of
        // 18 takes in the literal's terminating zero, which belongs to the signature.
        bytes += std::string(8, '\0') + std::string("TRUEVISION-XFILE.", 18);
        // Fills the low half of the footer's first offset, 26 bytes from the end. For the raw base
        // file the area starts at 530, or 0x0212, stored as 12 02. The upper half stays zero,
        // which is enough while the offset is below 65536.
        setLittleEndian16(bytes, bytes.size() - 26, unsigned(extension));
    };
}

std::vector<HostileImage> hostileImages()
{
    // The raw file is an 18-byte header and 512 bytes of pixels, 530 in all. The cuts below
    // therefore keep 53, 265 and 529 bytes.
    const size_t rawSize = 18 + size_t(hostileWidth) * hostileHeight * 4;
    // The TGA edits use these header offsets: 0 for the length of the image ID, 2 for the image
    // type, 12 for the width, 14 for the height and 16 for the bits per pixel. The outcome follows
    // from comparing the bytes the header asks for with the 512 present: a width of 32 asks for
    // 1024 and is truncated, a width of 15 asks for 480 and leaves 32 unread, 24 bits ask for 384
    // and leave 128. An ID of 5 bytes uses up pixels, so the file ends 5 bytes early.
    std::vector<HostileImage> images = {
        {"rawTga", Base::rawTga, [](std::string&) {}, Outcome::loads},
        {"rleTga", Base::rleTga, [](std::string&) {}, Outcome::loads},
        {"png", Base::png, [](std::string&) {}, Outcome::loads},
        {"tgaWithAVersion2Footer", Base::rawTga,
         [](std::string& bytes) { bytes += std::string(8, '\0') + std::string("TRUEVISION-XFILE.", 18); },
         Outcome::loads},
        {"tgaOf17Bytes", Base::rawTga, truncateTo(17), Outcome::truncated},
        {"tgaOf18Bytes", Base::rawTga, truncateTo(18), Outcome::truncated},
        {"tgaCutToTenPercent", Base::rawTga, truncateTo(rawSize / 10), Outcome::truncated},
        {"tgaCutInHalf", Base::rawTga, truncateTo(rawSize / 2), Outcome::truncated},
        {"tgaShortOfOneByte", Base::rawTga, truncateTo(rawSize - 1), Outcome::truncated},
        {"rleTgaCutInHalf", Base::rleTga, [](std::string& b) { b.resize(b.size() / 2); }, Outcome::truncated},
        {"rleTgaShortOfOneByte", Base::rleTga, [](std::string& b) { b.pop_back(); }, Outcome::truncated},
        {"tgaWidthDoubled", Base::rawTga, [](std::string& b) { setLittleEndian16(b, 12, 2 * hostileWidth); },
         Outcome::truncated},
        // A header describing fewer pixels than the file holds leaves bytes unread: it does not fit the file.
        {"tgaWidthOneLess", Base::rawTga, [](std::string& b) { setLittleEndian16(b, 12, hostileWidth - 1); },
         Outcome::unread},
        {"tgaHeightHalved", Base::rawTga, [](std::string& b) { setLittleEndian16(b, 14, hostileHeight / 2); },
         Outcome::unread},
        {"tga24BitsPerPixelOver32", Base::rawTga, setByte(16, 24), Outcome::unread},
        {"tga16BitsPerPixelOver32", Base::rawTga, setByte(16, 16), Outcome::unread},
        {"tga8BitsPerPixelOver32", Base::rawTga, setByte(16, 8), Outcome::refused},
        {"tgaGreyOverRgba", Base::rawTga,
         [](std::string& b) {
             // Type 3 is uncompressed grey, and with 8 bits per pixel the header is consistent in
             // itself. It asks for 128 bytes, so the 384 behind them are what gives it away.
             b[2] = 3;
             b[16] = 8;
         },
         Outcome::unread},
        {"tgaRunLengthFlagOverRawPixels", Base::rawTga, setByte(2, 10), Outcome::refused},
        {"tgaRawFlagOverRunLengthPackets", Base::rleTga, setByte(2, 2), Outcome::truncated},
        {"tgaImageIdLongerThanTheFileHolds", Base::rawTga, setByte(0, 5), Outcome::truncated},
        {"tgaWithBytesBehindItsPixels", Base::rawTga, [](std::string& b) { b += std::string(64, 'x'); },
         Outcome::unread},
        {"tgaWithAStrayByte", Base::rawTga, [](std::string& b) { b += '\n'; }, Outcome::unread},
        {"rleTgaWithAStrayByte", Base::rleTga, [](std::string& b) { b += '\0'; }, Outcome::unread},
        {"rleTgaWithAVersion2Footer", Base::rleTga,
         [](std::string& bytes) { bytes += std::string(8, '\0') + std::string("TRUEVISION-XFILE.", 18); },
         Outcome::loads},
        {"tgaWithAnExtensionAreaAndFooter", Base::rawTga, appendExtensionAndFooter(0), Outcome::loads},
        {"tgaWithAnExtensionAreaItsTablesAndFooter", Base::rawTga, appendExtensionAndFooter(300), Outcome::loads},
        {"tgaWithAFooterPointingPastItsExtensionArea", Base::rawTga,
         [](std::string& bytes) {
             const size_t extension = bytes.size();
             appendExtensionAndFooter(0)(bytes);
             // Moves the pointer one byte into the area, so that it no longer names the first byte
             // behind the pixels.
             setLittleEndian16(bytes, bytes.size() - 26, unsigned(extension + 1));
         },
         Outcome::unread},
        {"tgaWithAnExtensionAreaOfAnotherSize", Base::rawTga,
         [](std::string& bytes) {
             const size_t extension = bytes.size();
             appendExtensionAndFooter(0)(bytes);
             // The footer still points to the right place, but the area's own size field no longer
             // says 495.
             setLittleEndian16(bytes, extension, 494);
         },
         Outcome::unread},
        {"tgaWithAFooterWithoutItsSignature", Base::rawTga,
         [](std::string& bytes) {
             appendExtensionAndFooter(0)(bytes);
             // The last byte is the terminating zero and the one before it the full stop, so this
             // changes the final E of the signature.
             bytes[bytes.size() - 3] = 'x';
         },
         Outcome::unread},
        {"tgaWithAFooterAloneClaimingAnExtensionArea", Base::rawTga,
         [](std::string& bytes) {
             bytes += std::string(8, '\0') + std::string("TRUEVISION-XFILE.", 18);
             // Offset 18 is the first byte of the pixels, so the footer claims an extension area
             // inside the picture and not behind it.
             setLittleEndian16(bytes, bytes.size() - 26, 18);
         },
         Outcome::unread},
        {"tgaColourMappedWithoutAMap", Base::rawTga,
         [](std::string& b) {
             // Colour map type 1 and image type 1 declare the pixels to be palette indices, while
             // the map's own fields stay as the writer left them for a picture that has no
             // palette.
             b[1] = 1;
             b[2] = 1;
         },
         Outcome::decoderError},
        {"emptyFile", Base::rawTga, truncateTo(0), Outcome::decoderError},
        {"pngCutInHalf", Base::png, [](std::string& b) { b.resize(b.size() / 2); }, Outcome::decoderError},
        {"pngCutToTenPercent", Base::png, [](std::string& b) { b.resize(b.size() / 10); }, Outcome::decoderError},
        {"pngWidthOneMore", Base::png, setPngHeader32(16, hostileWidth + 1), Outcome::decoderError},
        {"pngHeightDoubled", Base::png, setPngHeader32(20, 2 * hostileHeight), Outcome::decoderError},
        {"pngGreyOverRgba", Base::png, setByte(25, 0), Outcome::decoderError},
        {"pngSixteenBitsOverEight", Base::png, setByte(24, 16), Outcome::decoderError},
        {"pngWithItsLastChunkCut", Base::png, [](std::string& b) { b.resize(b.size() - 1); }, Outcome::decoderError},
        {"pngWithoutItsEndChunk", Base::png, [](std::string& b) { b.resize(b.size() - 12); }, Outcome::decoderError},
        {"pngWithAStrayByteAfterItsEnd", Base::png, [](std::string& b) { b += '\n'; }, Outcome::pngUnread},
        {"pngWithAChunkAfterItsEnd", Base::png,
         [](std::string& b) { b += b.substr(b.size() - 12); },
         Outcome::pngUnread},
    };

    // Seeded bit flips in the compressed pixel data: one to three bits, with the
    // chunk's CRC left as it was (the CRC must catch them) or made to match (the
    // zlib stream's own checksum must). Either way no other picture may load.
    std::mt19937 flips(20240601);
    for (int i = 0; i < 48; ++i) {
        // Odd cases get a matching CRC, so the damage has to be noticed further in; even ones keep
        // the stale CRC. That makes 24 of each.
        const bool crcFixed = i % 2 == 1;
        const int count = 1 + int(flips() % 3);
        std::vector<std::pair<unsigned, unsigned>> bits; // per-mille position in the data, bit
        // The running number keeps the names unique even if the same positions are drawn twice.
        std::string name = std::string("pngIdat") + (crcFixed ? "CrcFixed" : "") + std::to_string(i);
        for (int f = 0; f < count; ++f) {
            bits.emplace_back(unsigned(flips() % 1000), unsigned(flips() % 8));
            name += "_" + std::to_string(bits.back().first) + "b" + std::to_string(bits.back().second);
        }
        images.push_back({name, Base::png,
                          [bits, crcFixed](std::string& bytes) {
                              // The chunk is looked up when the test runs, as its place and length
                              // are known only once the file is encoded. Flipping bits does not
                              // move it, so the same position serves for the CRC afterwards.
                              const PngChunk idat = pngChunk(bytes, "IDAT");
                              for (const auto& [perMille, bit] : bits) {
                                  // The data starts 8 bytes into the chunk. As the position is at
                                  // most 999 thousandths, it stays inside the data: with 300
                                  // bytes, 500 gives byte 150.
                                  const size_t at = idat.at + 8 + idat.length * perMille / 1000;
                                  bytes[at] = char(bytes[at] ^ (1 << bit));
                              }
                              if (crcFixed)
                                  fixPngCrc(bytes, idat);
                          },
                          crcFixed ? Outcome::refusedOrSame : Outcome::decoderError});
    }

    // Seeded: the same table on every run. A cut anywhere in a TGA, or in a
    // PNG before its closing chunk (whose checksum stb_image never reads),
    // must be refused; a changed byte may load or be refused, never crash.
    // Positions are in thousandths of the file, so the table is made without
    // encoding a file.
    std::mt19937 random(20240131);
    const Base bases[] = {Base::rawTga, Base::rleTga, Base::png};
    const char* baseNames[] = {"RawTga", "RleTga", "Png"};
    for (int i = 0; i < 36; ++i) {
        const Base base = bases[random() % 3];
        const std::string prefix = "seeded" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "_";
        const std::string baseName = baseNames[int(base)];
        // Drawn for each case, including the header cases that make no use of it. Adding, removing
        // or reordering draws changes every case that follows, along with its name.
        const unsigned perMille = unsigned(random() % 1000);
        switch (random() % 3) {
        case 0:
            images.push_back({prefix + "cut" + baseName + "At" + std::to_string(perMille) + "PerMille", base,
                              [perMille, base](std::string& bytes) {
                                  // The closing chunk of a PNG is 12 bytes, and the cut is
                                  // measured on what precedes it. At 999 thousandths a raw TGA of
                                  // 530 bytes still shrinks to 529, so each cut takes at least one
                                  // byte.
                                  const size_t cuttable = base == Base::png ? bytes.size() - 12 : bytes.size();
                                  bytes.resize(cuttable * perMille / 1000);
                              },
                              Outcome::refused});
            break;
        case 1: {
            // A PNG's first 33 bytes are its signature (8) and the whole IHDR chunk (4 + 4 + 13 +
            // 4); a TGA header has 18. The new value may equal the old one or sit in a field
            // without effect, which is why loading is allowed too.
            const size_t at = random() % (base == Base::png ? 33 : 18);
            const unsigned value = unsigned(random() % 256);
            images.push_back({prefix + "header" + baseName + "Byte" + std::to_string(at) + "Set" +
                                  std::to_string(value),
                              base, setByte(at, value), Outcome::either});
            break;
        }
        default: {
            // This is a mask and not a bit number, and the test name shows it as such: bit 4
            // appears as 16.
            const unsigned bit = 1u << (random() % 8);
            images.push_back({prefix + "flip" + baseName + "At" + std::to_string(perMille) + "PerMilleBit" +
                                  std::to_string(bit),
                              base,
                              [perMille, bit](std::string& bytes) {
                                  const size_t at = bytes.size() * perMille / 1000;
                                  bytes[at] = char(bytes[at] ^ bit);
                              },
                              Outcome::either});
            break;
        }
        }
    }
    return images;
}

// The texture of a file, or null with the report of the check that refused it.
std::unique_ptr<GLRenderTexture> textureOrReport(const char* path, std::string& report)
{
    std::unique_ptr<GLRenderTexture> texture;
    // Keeps the expected reports out of the test output. The capture is ended after the try block,
    // so that it ends for a refusal as well as for a loaded texture; a second capture must not
    // begin while one is active.
    testing::internal::CaptureStderr();
    try {
        texture = std::make_unique<GLRenderTexture>(path);
    } catch (const std::runtime_error& error) {
        report = error.what();
    }
    testing::internal::GetCapturedStderr();
    // Checked on both paths: a refused file must not leave a GL error behind either.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return texture;
}

class HostileImageFile : public testing::TestWithParam<HostileImage> {};

}  // namespace

// Damages a fresh base file, loads it and branches on whether a texture came back. The neutral
// extension .image gives no hint of the format, so the reader has to go by the content.
TEST_P(HostileImageFile, isRefusedNamingTheFileOrLoadsAsItsHeaderSays)
{
    const HostileImage& c = GetParam();
    std::string bytes = baseFile(c.base);
    c.mutate(bytes);
    testing_support::writeWholeFile("textures/hostile.image", bytes);

    std::string report;
    const std::unique_ptr<GLRenderTexture> texture = textureOrReport("textures/hostile.image", report);

    if (texture) {
        EXPECT_TRUE(c.outcome == Outcome::loads || c.outcome == Outcome::either || c.outcome == Outcome::refusedOrSame)
            << "loaded, but must be refused";
        // The remaining outcome that may load, either, makes no promise about the picture, so its
        // size and pixels are not compared.
        if (c.outcome == Outcome::loads || c.outcome == Outcome::refusedOrSame) {
            EXPECT_EQ(texture->width, hostileWidth);
            EXPECT_EQ(texture->height, hostileHeight);
            std::vector<uint8_t> uploaded(size_t(hostileWidth) * hostileHeight * 4);
            texture->bindTexture(0);
            // A row is 16 * 4 = 64 bytes, a multiple of four, so the default pack alignment adds
            // no padding here.
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
            EXPECT_EQ(uploaded, hostilePixels());
        }
        return;
    }
    // Among the outcomes only loads forbids a refusal. The report must then name the file, and
    // four of the outcomes also demand the wording of their own reason, which keeps a file from
    // being refused for the wrong cause.
    EXPECT_NE(c.outcome, Outcome::loads) << report;
    EXPECT_THAT(report, testing::HasSubstr("\"textures/hostile.image\""));
    const char* reason = c.outcome == Outcome::truncated      ? "before its pixels do: it is truncated."
                         : c.outcome == Outcome::decoderError ? "Could not load image file \"textures/hostile.image\": "
                         : c.outcome == Outcome::unread ? " bytes after the pixels its header describes (bytes "
                         : c.outcome == Outcome::pngUnread ? " bytes after its end chunk (IEND), which belong to no "
                                                             "picture: it is damaged."
                                                           : "";
    EXPECT_THAT(report, testing::HasSubstr(reason));
}

// The table is built when the tests are registered, before any test body runs, so hostileImages
// must not depend on a GL context or on files.
INSTANTIATE_TEST_SUITE_P(Generated, HostileImageFile, testing::ValuesIn(hostileImages()),
                         [](const testing::TestParamInfo<HostileImage>& info) { return info.param.name; });

namespace {

// A shipped texture changed the way a disk, a download or a careless tool
// changes a file.
struct DamagedTexture {
    std::string name;
    const char* texture;
    std::function<void(std::string&)> damage;
};

void PrintTo(const DamagedTexture& c, std::ostream* out) { *out << c.name; }

// Bits are numbered through the whole file from the lowest bit of byte 0. Bit 133 is bit 5 of byte
// 16, the bits per pixel, and turns 24 into 56; bit 141 is bit 5 of byte 17, the row origin. Every
// number must lie within the file.
std::function<void(std::string&)> flipBits(std::vector<unsigned> bits)
{
    return [bits](std::string& bytes) {
        for (const unsigned bit : bits)
            bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << bit % 8));
    };
}

// The faults that once drew: a depth of 8 bits over 24 or 32 loaded a grey
// picture from a third or a quarter of the file, and the run-length flag over
// raw pixels drew their bytes as packets. Then a seeded table: one or two
// flipped bits anywhere in the header, bytes appended, the file cut short.
std::vector<DamagedTexture> damagedTextures()
{
    const char* grass = "textures/grass.tga";
    const char* fence = "textures/fence.tga";
    std::vector<DamagedTexture> cases = {
        {"grass8BitsPerPixelOver24", grass, setByte(16, 8)},
        {"fence8BitsPerPixelOver32", fence, setByte(16, 8)},
        {"grassRunLengthFlagOverRawPixels", grass, setByte(2, 10)},
        {"fenceRunLengthFlagOverRawPixels", fence, setByte(2, 10)},
    };
    std::mt19937 random(20270102);
    // Even numbers damage the grass texture and odd ones the fence, so both get 20 of the seeded
    // cases.
    for (int i = 0; i < 40; ++i) {
        const bool onGrass = i % 2 == 0;
        const std::string prefix = std::string(onGrass ? "grass" : "fence") + (i < 10 ? "0" : "") + std::to_string(i);
        switch (random() % 4) {
        // Two of the four draws lead here, so about half of the cases damage the header, where a
        // single bit can change how the whole file is read.
        case 0:
        case 1: {
            // The 18 bytes of the header have 144 bits, so the damage stays within it.
            std::vector<unsigned> bits = {unsigned(random() % 144)};
            if (random() % 2)
                bits.push_back(unsigned(random() % 144));
            std::string name = prefix + "HeaderBits";
            for (const unsigned bit : bits)
                name += "_" + std::to_string(bit);
            cases.push_back({name, onGrass ? grass : fence, flipBits(bits)});
            break;
        }
        case 2: {
            // At least one byte is appended, and up to 600.
            const size_t count = 1 + random() % 600;
            const char fill = char(random() % 256);
            cases.push_back({prefix + "With" + std::to_string(count) + "BytesAppended", onGrass ? grass : fence,
                             [count, fill](std::string& bytes) { bytes += std::string(count, fill); }});
            break;
        }
        default: {
            const unsigned perMille = unsigned(random() % 1000);
            // The cut keeps at most 999 thousandths of the file, so at least its last byte goes; 0
            // leaves an empty file.
            cases.push_back({prefix + "CutAt" + std::to_string(perMille) + "PerMille", onGrass ? grass : fence,
                             [perMille](std::string& bytes) { bytes.resize(bytes.size() * perMille / 1000); }});
            break;
        }
        }
    }
    return cases;
}

// Level 0 of a texture in its own format, top row first as in the file.
std::vector<uint8_t> texturePixels(GLRenderTexture& texture, bool bottomRowFirst)
{
    // Meant for RGB and RGBA textures: a format other than GL_RGBA is taken to have three bytes
    // per pixel.
    const size_t rowBytes = size_t(texture.width) * (texture.format == GL_RGBA ? 4 : 3);
    std::vector<uint8_t> pixels(rowBytes * size_t(texture.height));
    texture.bindTexture(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, texture.format, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Swaps the outermost rows and works inwards; with an odd number of rows the middle one stays
    // where it is. The height must be at least 1, as the last row's index is unsigned.
    if (bottomRowFirst)
        for (size_t top = 0, bottom = size_t(texture.height) - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + std::ptrdiff_t(top * rowBytes),
                             pixels.begin() + std::ptrdiff_t((top + 1) * rowBytes),
                             pixels.begin() + std::ptrdiff_t(bottom * rowBytes));
    return pixels;
}

class DamagedShippedTexture : public testing::TestWithParam<DamagedTexture> {};

}  // namespace

// No damaged texture is drawn: it is refused naming the file, or it is
// the very picture the shipped file holds. A flip of the header's origin bit
// describes the same rows stored the other way up, and is drawn so.
TEST_P(DamagedShippedTexture, isRefusedOrDrawsTheShippedPicture)
{
    const DamagedTexture& c = GetParam();
    const std::string shipped = testing_support::readWholeFile(c.texture);
    std::string bytes = shipped;
    c.damage(bytes);
    // Makes sure the damage did something. Flipping the same bit twice, for instance, would give
    // the shipped file back, and the comparison below would then prove nothing.
    ASSERT_NE(bytes, shipped);
    testing_support::writeWholeFile("textures/damaged.tga", bytes);

    std::string report;
    const std::unique_ptr<GLRenderTexture> texture = textureOrReport("textures/damaged.tga", report);
    if (!texture) {
        EXPECT_THAT(report, testing::HasSubstr("\"textures/damaged.tga\""));
        return;
    }
    // The shipped file is loaded for comparison only when the damaged one was accepted. Size and
    // format are asserted first because they determine how many bytes are read back from each.
    GLRenderTexture original(c.texture);
    ASSERT_EQ(texture->width, original.width);
    ASSERT_EQ(texture->height, original.height);
    ASSERT_EQ(texture->format, original.format);
    // Bit 0x20 of byte 17 says whether the top row is stored first. What counts is whether the
    // damage changed it, not its value, so the test works for a shipped file of either
    // orientation.
    const bool otherWayUp = ((bytes[17] ^ shipped[17]) & 0x20) != 0;
    // Comparing inside EXPECT_TRUE keeps a failure to one line; EXPECT_EQ would print the bytes of
    // both pictures.
    EXPECT_TRUE(texturePixels(*texture, otherWayUp) == texturePixels(original, false)) << "another picture was drawn";
}

INSTANTIATE_TEST_SUITE_P(Seeded, DamagedShippedTexture, testing::ValuesIn(damagedTextures()),
                         [](const testing::TestParamInfo<DamagedTexture>& info) { return info.param.name; });

TEST(RenderTexturePNG, savesTheTargetTopRowFirstAlsoForRowsNotAMultipleOfFourBytes)
{
    // 5 RGB pixels a row: 15 bytes, which GL pads to 16 under the default pack alignment.
    testing_support::Image picture;
    picture.width = 5;
    picture.height = 3;
    picture.rgba = patternPixels(5, 3, 4);
    // The picture is made opaque throughout. The saved file has three components, so alpha is not
    // part of the comparison below.
    for (size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 255;
    std::unique_ptr<GLRenderTexture> target(testing_support::newTargetFromImage(picture));
    EXPECT_EQ(target->saveToPNG("saved.png", 3).error, 0);
    // Saving has to leave the target released, not bound for whatever is drawn next.
    EXPECT_FALSE(target->bound);

    int width = 0, height = 0, components = 0;
    // The final 0 asks for the components the file really has, so the count checked below is that
    // of the file and not of a conversion.
    stbi_uc* saved = stbi_load("saved.png", &width, &height, &components, 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(width, 5);
    ASSERT_EQ(height, 3);
    ASSERT_EQ(components, 3);
    // Row 0 of the picture is the bottom one in GL, whereas the file starts at the top: file row 0
    // is compared with picture row 2. The saved bytes are indexed without padding, 15 to a row.
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(saved[(row * 5 + x) * 3 + c], picture.at(x, 2 - row)[c]) << "file row " << row << " x " << x;
    stbi_image_free(saved);
}

namespace {

// A picture two pixels wide and one high. The pixels hold 2 or 4 bytes according to the component
// count, while the drawn result has 8, each grey repeated for red, green and blue.
struct GreyImage {
    const char* name;
    FileType type;
    int components;
    std::vector<uint8_t> pixels;  // two pixels, in the file's components
    std::vector<uint8_t> drawn;   // the two pixels drawn, RGBA
};

void PrintTo(const GreyImage& c, std::ostream* out) { *out << c.name; }

class GreyImageTexture : public testing::TestWithParam<GreyImage> {};

}  // namespace

// Drawn by the fixed-function pipeline as the scenes draw: its texture
// environment takes no alpha from a one- or two-component texture (the
// primary colour's, here 1, stays), so only the colour shows the swizzle.
TEST_P(GreyImageTexture, drawsGreyNotRedAndGreen)
{
    // Without a swizzle a one-component texture would draw its value in red alone, and one with
    // grey and alpha would show the alpha as green: the pixel 100, 255 would come out as (100,
    // 255, 0) instead of (100, 100, 100).
    const GreyImage& c = GetParam();
    writeImage("textures/grey.image", c.type, 2, 1, c.components, c.pixels);
    GLRenderTexture texture("textures/grey.image");
    EXPECT_EQ(drawnOverATarget(texture, 2, 1).rgba, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GreyImageTexture,
    testing::Values(GreyImage{"greyTga", FileType::tga, 1, {50, 200}, {50, 50, 50, 255, 200, 200, 200, 255}},
                    GreyImage{"greyPng", FileType::png, 1, {7, 130}, {7, 7, 7, 255, 130, 130, 130, 255}},
                    GreyImage{"greyAndAlphaPng", FileType::png, 2, {100, 255, 220, 0},
                              {100, 100, 100, 255, 220, 220, 220, 255}},
                    GreyImage{"greyAndAlphaTga", FileType::tga, 2, {30, 128, 240, 64},
                              {30, 30, 30, 255, 240, 240, 240, 255}}),
    [](const testing::TestParamInfo<GreyImage>& info) { return std::string(info.param.name); });

namespace {

// A small file that declares a huge picture, and what it declares.
struct HugeDeclaration {
    const char* name;
    std::function<std::string()> make;
    int width, height;
};

void PrintTo(const HugeDeclaration& c, std::ostream* out) { *out << c.name; }

// Only the two sizes in IHDR change; the compressed data remains that of the 16 x 8 base. The CRC
// is renewed so that the declared size, and not a checksum error, is the reason for the refusal.
std::string pngDeclaring(uint32_t width, uint32_t height)
{
    std::string bytes = baseFile(Base::png);
    setBigEndian32(bytes, 16, width);
    setBigEndian32(bytes, 20, height);
    fixPngCrc(bytes, pngChunk(bytes, "IHDR"));
    return bytes;
}

// Run-length packets of 128 black pixels, as many as 20 MB hold: a whole
// picture of 16384 x 1280, though its header declares more.
std::string rleTgaDeclaring(unsigned width, unsigned height)
{
    // Taking the first 18 bytes of a run-length encoded file keeps its image type and its 32 bits
    // per pixel; only the size is replaced.
    std::string bytes = baseFile(Base::rleTga).substr(0, 18);
    setLittleEndian16(bytes, 12, width);
    setLittleEndian16(bytes, 14, height);
    // In the packet's first byte the top bit marks a run and the other seven hold the count less
    // one, so 0xff stands for 128 pixels. One pixel of four zero bytes follows, which makes 5
    // bytes per packet.
    const std::string packet = std::string(1, char(0xff)) + std::string(4, '\0');
    bytes.reserve(18 + 20 * 1024 * 1024);
    // 20 * 1024 * 1024 bytes take 4194304 packets of 5 bytes, and the division leaves no
    // remainder.
    while (bytes.size() < 18 + 20 * 1024 * 1024)
        bytes += packet;
    return bytes;
}

class HugeImageDeclaration : public testing::TestWithParam<HugeDeclaration> {};

}  // namespace

// The expected text speaks of the declared size alone. If a decoder got as far as the pixels of
// the PNG files, which are those of a 16 x 8 picture, its complaint would be a different one.
TEST_P(HugeImageDeclaration, isRefusedBeforeAnyPixelIsDecoded)
{
    const HugeDeclaration& c = GetParam();
    testing_support::writeWholeFile("textures/huge.image", c.make());
    // The expected message depends on the driver, whose limit is tested before the number of
    // pixels. With a limit of 16384, a picture of 65535 x 65535 is too large for the driver, while
    // 16384 x 16384 fits it and is refused for its 268435456 pixels, four times the 67108864
    // allowed.
    const int largest = integer(GL_MAX_TEXTURE_SIZE);
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    const std::string message =
        c.width > largest || c.height > largest
            ? "Image file \"textures/huge.image\" is " + size + " pixels; the driver's textures are at most " +
                  std::to_string(largest) + " x " + std::to_string(largest) + "."
            : "Image file \"textures/huge.image\" declares " + size + " pixels of 4 components; a picture has from 1 "
              "x 1 to 67108864 pixels (8192 x 8192) of 1 to 4 components.";
    expectReportEverywhere(runFailingCheck([] { GLRenderTexture texture("textures/huge.image"); }),
                           imageReport(message));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HugeImageDeclaration,
    testing::Values(HugeDeclaration{"pngOf16384x16383", [] { return pngDeclaring(16384, 16383); }, 16384, 16383},
                    HugeDeclaration{"pngOf100000x1", [] { return pngDeclaring(100000, 1); }, 100000, 1},
                    HugeDeclaration{"rleTgaOf20MegabytesDeclaring16384x16384",
                                    [] { return rleTgaDeclaring(16384, 16384); }, 16384, 16384},
                    HugeDeclaration{"rleTgaDeclaring65535x65535", [] { return rleTgaDeclaring(65535, 65535); }, 65535,
                                    65535}),
    [](const testing::TestParamInfo<HugeDeclaration>& info) { return std::string(info.param.name); });
