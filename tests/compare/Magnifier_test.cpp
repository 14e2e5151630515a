// The magnifier: each picture pixel of the region around the focus becomes a
// block of N x N window pixels, nearest-neighbour; with the split screen on,
// both halves show the same region of their own picture.
#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"
#include "support/GLTestContext.h"

using testing_support::Image;
using viewer_testing::clearOverlay;
using viewer_testing::ViewerTest;

namespace {

struct RegionCase {
    const char* name;
    int focusX, focusY, magnification, viewWidth;
    PictureRect expected;  // lower-left corner, y up
};

void PrintTo(const RegionCase& c, std::ostream* out) { *out << c.name; }

class MagnifiedRegionTest : public testing::TestWithParam<RegionCase> {};

TEST_P(MagnifiedRegionTest, IsCentredOnTheFocusAsFarAsThePictureAllows)
{
    const RegionCase& c = GetParam();
    const PictureRect r = magnifiedRegion(c.focusX, c.focusY, c.magnification, c.viewWidth, 600, 800, 600);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, MagnifiedRegionTest,
    testing::Values(RegionCase{"centreAt2x", 400, 300, 2, 800, {200, 150, 400, 300}},
                    // 600 / 8 rows is 75: the focus row sits 37 rows below the region's top.
                    RegionCase{"centreAt8x", 400, 300, 8, 800, {350, 262, 100, 75}},
                    RegionCase{"topLeftCornerAt4x", 0, 0, 4, 800, {0, 450, 200, 150}},
                    RegionCase{"bottomRightCornerAt4x", 799, 599, 4, 800, {600, 0, 200, 150}},
                    RegionCase{"halfOfTheSplitAt2x", 400, 300, 2, 400, {300, 150, 200, 300}},
                    RegionCase{"halfOfTheSplitAtTheRightEdgeAt8x", 799, 10, 8, 400, {750, 525, 50, 75}}),
    [](const testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

class MagnifierTest : public ViewerTest {
protected:
    // Window pixels above the names strip of columns [left, right) that are not
    // the picture pixel the region puts under them.
    static int wrongPixels(const Image& window, const Image& picture, const PictureRect& region, int magnification,
                           int left, int right, int viewLeft)
    {
        int wrong = 0;
        for (int row = 0; row < ViewComposer::namesTop; ++row)
            for (int x = left; x < right; ++x) {
                const int fromTop = row / magnification;
                const uint8_t* shown = window.at(x, 599 - row);
                const uint8_t* expected =
                    picture.at(region.x + (x - viewLeft) / magnification, region.y + region.height - 1 - fromTop);
                wrong += shown[0] != expected[0] || shown[1] != expected[1] || shown[2] != expected[2];
            }
        return wrong;
    }
};

TEST_F(MagnifierTest, ZStepsOneTwoFourEightAndEachPicturePixelBecomesABlock)
{
    applyPreset(5);
    const Image picture = windowAt(20.0f);
    // Off the centre, by the arrows: 3 x 8 to the left, 64 + 8 down.
    for (int i = 0; i < 3; ++i)
        release(GLFW_KEY_LEFT);
    release(GLFW_KEY_DOWN, GLFW_MOD_SHIFT);
    release(GLFW_KEY_DOWN);
    ASSERT_EQ(m.composer->views.focusX, 376);
    ASSERT_EQ(m.composer->views.focusY, 372);
    for (int magnification : {2, 4, 8}) {
        SCOPED_TRACE(magnification);
        release(GLFW_KEY_Z);
        ASSERT_EQ(m.composer->views.magnification, magnification);
        const Image window = windowAt(20.0f);
        const PictureRect region = magnifiedRegion(376, 372, magnification, 800, 600, 800, 600);
        EXPECT_EQ(wrongPixels(window, picture, region, magnification, 0, 800, 0), 0);
    }
    release(GLFW_KEY_Z);
    EXPECT_EQ(m.composer->views.magnification, 1);
    EXPECT_FALSE(m.composer->composesWindow());
}

TEST_F(MagnifierTest, WithTheSplitBothHalvesShowTheSameRegionOfTheirOwnPicture)
{
    applyPreset(6);
    const Image current = windowAt(4.0f);
    applyPreset(1);
    const Image comparison = windowAt(4.0f);
    applyPreset(6);
    toggleSplitScreen();
    // The disc's rim on the left of the middle.
    moveMagnifierFocus(-90, -160);
    for (int magnification : {2, 4, 8}) {
        SCOPED_TRACE(magnification);
        nextMagnification();
        const Image window = windowAt(4.0f);
        const PictureRect region =
            magnifiedRegion(m.composer->views.focusX, m.composer->views.focusY, magnification, 400, 600, 800, 600);
        EXPECT_EQ(wrongPixels(window, current, region, magnification, 0, 399, 0), 0);
        EXPECT_EQ(wrongPixels(window, comparison, region, magnification, 401, 800, 400), 0);
    }
}

TEST_F(MagnifierTest, TheFocusStaysInsideThePicture)
{
    for (int i = 0; i < 20; ++i)
        release(GLFW_KEY_LEFT, GLFW_MOD_SHIFT);
    for (int i = 0; i < 20; ++i)
        release(GLFW_KEY_UP, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.composer->views.focusX, 0);
    EXPECT_EQ(m.composer->views.focusY, 0);
    for (int i = 0; i < 20; ++i)
        release(GLFW_KEY_RIGHT, GLFW_MOD_SHIFT);
    for (int i = 0; i < 20; ++i)
        release(GLFW_KEY_DOWN, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.composer->views.focusX, 799);
    EXPECT_EQ(m.composer->views.focusY, 599);
    EXPECT_EQ(viewer_testing::lastMessage(), "Magnifier focus at 799, 599.");
    // In a corner the region still lies whole inside the picture.
    nextMagnification();
    nextMagnification();
    m.renderFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
