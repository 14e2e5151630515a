#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(components));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(17 + 13 * i);
    return pixels;
}

void writeImage(const std::string& path, FileType type, int width, int height, int components,
                const std::vector<uint8_t>& pixels)
{
    const int written = type == FileType::tga
                            ? stbi_write_tga(path.c_str(), width, height, components, pixels.data())
                            : stbi_write_png(path.c_str(), width, height, components, pixels.data(),
                                             width * components);
    ASSERT_NE(written, 0) << path;
}

GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Test names show the case name, not the bytes of the case.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class ImageTexture : public testing::TestWithParam<ImageCase> {};

}  // namespace

TEST_P(ImageTexture, uploadsTheFileTopRowAsTextureRowZeroInItsOwnFormat)
{
    const ImageCase& c = GetParam();
    const std::string path = std::string("textures/image.") + (c.type == FileType::tga ? "tga" : "png");
    const std::vector<uint8_t> pixels = patternPixels(c.width, c.height, c.components);
    writeImage(path, c.type, c.width, c.height, c.components, pixels);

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
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, c.format, GL_UNSIGNED_BYTE, uploaded.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(uploaded, pixels);
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
}

INSTANTIATE_TEST_SUITE_P(
    ComponentCounts, ImageTexture,
    testing::Values(ImageCase{"greyTga", FileType::tga, 3, 2, 1, GL_R8, GL_RED},
                    ImageCase{"greyAlphaPng", FileType::png, 3, 2, 2, GL_RG8, GL_RG},
                    ImageCase{"rgbTgaOddWidth", FileType::tga, 3, 2, 3, GL_RGB8, GL_RGB},
                    ImageCase{"rgbPngOddWidth", FileType::png, 5, 3, 3, GL_RGB8, GL_RGB},
                    ImageCase{"rgbaTga", FileType::tga, 3, 2, 4, GL_RGBA8, GL_RGBA},
                    ImageCase{"rgbaPng", FileType::png, 2, 3, 4, GL_RGBA8, GL_RGBA}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(ImageTextureSampling, texcoordOriginIsTheTopLeftPixelOfTheFile)
{
    // Top row red, green; bottom row blue, white.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    writeImage("textures/corners.png", FileType::png, 2, 2, 4, pixels);
    GLRenderTexture texture("textures/corners.png");
    GLRenderTexture target(2, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);

    testing_support::setPostProcessState(2, 2);
    target.makeCurrent();
    texture.bindTexture(0);
    drawFullscreenQuad();
    target.release();

    // Target row 0 is drawn with t near 0.
    const testing_support::Image image = testing_support::readTarget(&target);
    const uint8_t* origin = image.at(0, 0);
    EXPECT_EQ(std::vector<uint8_t>(origin, origin + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    const uint8_t* fileBottomRight = image.at(1, 1);
    EXPECT_EQ(std::vector<uint8_t>(fileBottomRight, fileBottomRight + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(ImageTextureFailure, missingFileNamesTheFileAndTheDecoderReason)
{
    expectReportEverywhere(runFailingCheck([] { GLRenderTexture("textures/none.png"); }),
                           conditionReport("GLRenderTexture",
                                           lineOfCheck("gl/GLRenderTexture.cpp", "pixels != NULL"),
                                           "pixels != NULL",
                                           "Could not load image file \"textures/none.png\": can't fopen."));
}

TEST(ImageTextureFailure, corruptFileNamesTheFileAndTheDecoderReason)
{
    testing_support::writeWholeFile("textures/corrupt.tga", "this is not an image at all, really");
    expectReportEverywhere(runFailingCheck([] { GLRenderTexture("textures/corrupt.tga"); }),
                           conditionReport("GLRenderTexture",
                                           lineOfCheck("gl/GLRenderTexture.cpp", "pixels != NULL"),
                                           "pixels != NULL",
                                           "Could not load image file \"textures/corrupt.tga\": unknown image type."));
}

TEST(RenderTexturePNG, savesTheTargetTopRowFirstAlsoForRowsNotAMultipleOfFourBytes)
{
    // 5 RGB pixels a row: 15 bytes, which GL pads to 16 under the default pack alignment.
    testing_support::Image picture;
    picture.width = 5;
    picture.height = 3;
    picture.rgba = patternPixels(5, 3, 4);
    for (size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 255;
    std::unique_ptr<GLRenderTexture> target(testing_support::newTargetFromImage(picture));
    ASSERT_TRUE(target->saveToPNG("saved.png", 3));
    EXPECT_FALSE(target->bound);

    int width = 0, height = 0, components = 0;
    stbi_uc* saved = stbi_load("saved.png", &width, &height, &components, 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(width, 5);
    ASSERT_EQ(height, 3);
    ASSERT_EQ(components, 3);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(saved[(row * 5 + x) * 3 + c], picture.at(x, 2 - row)[c]) << "file row " << row << " x " << x;
    stbi_image_free(saved);
}
