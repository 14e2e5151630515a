// The aids of the composed views: the A/B blink (v), the movable divider
// ([ and ]), the focus marker at 1x, the zoom and the focus in the strip,
// the legend of an intermediate image above the name, the cost of each half
// on its own side, the messages kept off the compared picture, and the line
// that points from the help to the view keys.
#include <cstring>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"
#include "support/GLTestContext.h"

using testing_support::Image;
using viewer_testing::backdate;
using viewer_testing::clearOverlay;
using viewer_testing::differingPixels;
using viewer_testing::lastMessage;
using viewer_testing::overlay;
using viewer_testing::ViewerTest;

namespace {

const int namesTop = ViewComposer::namesTop;

bool isAmber(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[1] < 230 && p[2] < 80; }
bool isBright(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }

// Pixels of columns [left, right) and rows [top, bottom) (from the top) that are text-bright.
int brightPixels(const Image& image, int left, int right, int top, int bottom)
{
    int bright = 0;
    for (int row = top; row < bottom; ++row)
        for (int x = left; x < right; ++x)
            bright += isBright(image.at(x, 599 - row));
    return bright;
}

class ViewAidsTest : public ViewerTest {
protected:
    // The windows of the current configuration (preset `own`) and of the
    // comparison (preset 1, the comparison until b) at t, the current one set again.
    void picturesOf(int own, float t, Image& current, Image& comparison)
    {
        applyPreset(1);
        comparison = windowAt(t);
        applyPreset(own);
        current = windowAt(t);
    }
};

TEST_F(ViewAidsTest, VFlipsTheWholeWindowToTheComparisonAtTheSameSpotAndBack)
{
    Image current, comparison;
    picturesOf(6, 5.0f, current, comparison);
    release(GLFW_KEY_V);
    ASSERT_TRUE(m.composer->views.blink);
    ASSERT_TRUE(m.composer->comparisonBuffers.built());
    const Image blinked = windowAt(5.0f);
    EXPECT_EQ(differingPixels(blinked, comparison, 0, 800, 0, namesTop), 0);
    EXPECT_GT(differingPixels(blinked, comparison, 0, 800, namesTop, 600), 1000) << "no strip names the comparison";

    // Magnified, the same region of the comparison's picture as of the current one.
    moveMagnifierFocus(-100, 40);
    release(GLFW_KEY_Z);
    const Image blinkedAt2x = windowAt(5.0f);
    release(GLFW_KEY_V);
    EXPECT_FALSE(m.composer->views.blink);
    EXPECT_FALSE(m.composer->comparisonBuffers.built());
    const Image currentAt2x = windowAt(5.0f);
    EXPECT_GT(differingPixels(currentAt2x, blinkedAt2x, 0, 800, 0, namesTop), 1000);
    applyPreset(1);
    EXPECT_EQ(differingPixels(windowAt(5.0f), blinkedAt2x, 0, 800, 0, namesTop), 0);

    // With the split on, the blink shows the comparison whole too, and leaves its buffers to the split.
    applyPreset(6);
    release(GLFW_KEY_Z, GLFW_MOD_SHIFT);
    release(GLFW_KEY_X);
    release(GLFW_KEY_V);
    EXPECT_EQ(differingPixels(windowAt(5.0f), comparison, 0, 800, 0, namesTop), 0);
    release(GLFW_KEY_V);
    EXPECT_TRUE(m.composer->comparisonBuffers.built());
    EXPECT_EQ(differingPixels(windowAt(5.0f), current, 0, 399, 0, namesTop), 0);
}

TEST_F(ViewAidsTest, BracketsMoveTheDividerByEightPixelsOrSixtyFourWithShift)
{
    Image current, comparison;
    picturesOf(7, 11.0f, current, comparison);
    release(GLFW_KEY_X);
    release(GLFW_KEY_RIGHT_BRACKET, GLFW_MOD_SHIFT);
    release(GLFW_KEY_LEFT_BRACKET);
    const int d = 456;
    ASSERT_EQ(m.composer->views.divider, d);
    const Image split = windowAt(11.0f);
    EXPECT_EQ(differingPixels(split, current, 0, d - 1, 0, namesTop), 0);
    EXPECT_EQ(differingPixels(split, comparison, d + 1, 800, 0, namesTop), 0);
    EXPECT_GT(differingPixels(split, current, d - 1, d + 1, 0, namesTop), 500) << "no divider at " << d;

    // Magnified, each side shows its own picture around the one focus, as
    // wide as its side. The names leave no room for the zoom between them
    // next to this divider: it stands on a box just above the strip.
    release(GLFW_KEY_Z);
    const Image magnified = windowAt(11.0f);
    const PictureRect left = magnifiedRegion(400, 300, 2, d, 600, 800, 600);
    const PictureRect right = magnifiedRegion(400, 300, 2, 800 - d, 600, 800, 600);
    int wrong = 0;
    for (int row = 0; row < namesTop - ViewComposer::lineHeight; ++row)
        for (int x = 0; x < 800; ++x) {
            if (x >= d - 1 && x < d + 1)
                continue;
            const bool onTheLeft = x < d;
            const PictureRect& r = onTheLeft ? left : right;
            const Image& picture = onTheLeft ? current : comparison;
            const uint8_t* want = picture.at(r.x + (x - (onTheLeft ? 0 : d)) / 2, r.y + r.height - 1 - row / 2);
            wrong += std::memcmp(magnified.at(x, 599 - row), want, 3) != 0;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(brightPixels(magnified, d - 60, d + 60, namesTop - ViewComposer::lineHeight, namesTop), 50);

    // Both halves keep a few columns.
    for (int i = 0; i < 20; ++i)
        release(GLFW_KEY_LEFT_BRACKET, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.composer->views.divider, ViewOptions::narrowestHalf);
    EXPECT_EQ(lastMessage(), "Split divider at 16 px.");
    for (int i = 0; i < 20; ++i)
        release(GLFW_KEY_RIGHT_BRACKET, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.composer->views.divider, 800 - ViewOptions::narrowestHalf);
    m.renderFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ViewAidsTest, AtOneTimesTheSplitMarksWhereTheFocusWillLandOffThePicture)
{
    Image current, comparison;
    picturesOf(6, 3.0f, current, comparison);
    release(GLFW_KEY_X);
    moveMagnifierFocus(-208, -144);  // 192, 156
    const Image split = windowAt(3.0f);
    // A notch on the divider at the focus's row, a pointer on the strip under its column.
    EXPECT_TRUE(isAmber(split.at(399, 599 - 156)));
    EXPECT_TRUE(isAmber(split.at(400, 599 - 156)));
    EXPECT_FALSE(isAmber(split.at(400, 599 - 156 - 20)));
    EXPECT_TRUE(isAmber(split.at(192, 599 - namesTop - 1)));
    EXPECT_FALSE(isAmber(split.at(192 + 20, 599 - namesTop - 1)));
    // The picture itself is untouched.
    EXPECT_EQ(differingPixels(split, current, 0, 399, 0, namesTop), 0);
    // Magnified there is nothing left to mark: the focus is the middle of each side.
    release(GLFW_KEY_Z);
    const Image magnified = windowAt(3.0f);
    EXPECT_FALSE(isAmber(magnified.at(400, 599 - 156)));
    EXPECT_FALSE(isAmber(magnified.at(192, 599 - namesTop - 1)));
}

TEST_F(ViewAidsTest, MagnifiedTheStripShowsTheZoomAndTheFocus)
{
    applyPreset(5);
    release(GLFW_KEY_Z);
    release(GLFW_KEY_Z);
    EXPECT_EQ(m.composer->zoomText(), "4x at 400, 300");
    const Image window = windowAt(1.0f);
    m.composer->beginDrawing();
    m.composer->drawNames(m.settings().shortName(), "");
    m.composer->endDrawing();
    const Image named = testing_support::readTarget(m.composer->windowPicture);
    // Only the right end of the strip differs from the name alone: the zoom text.
    EXPECT_EQ(differingPixels(window, named, 0, 600, namesTop, 600), 0);
    EXPECT_GT(differingPixels(window, named, 600, 800, namesTop, 600), 100);
    moveMagnifierFocus(-64, 0);
    EXPECT_EQ(m.composer->zoomText(), "4x at 336, 300");
    EXPECT_GT(differingPixels(windowAt(1.0f), window, 600, 800, namesTop, 600), 20);

    // Split, between the two names, centred on the divider.
    release(GLFW_KEY_X);
    const Image split = windowAt(1.0f);
    m.composer->beginDrawing();
    m.composer->drawNames(m.settings().shortName(), m.composer->comparisonSettings.shortName());
    m.composer->endDrawing();
    const Image names = testing_support::readTarget(m.composer->windowPicture);
    EXPECT_GT(differingPixels(split, names, 340, 460, namesTop, 600), 100);
    EXPECT_EQ(differingPixels(split, names, 0, 330, namesTop, 600), 0);
    EXPECT_EQ(differingPixels(split, names, 470, 800, namesTop, 600), 0);
}

TEST_F(ViewAidsTest, TheLegendOfAnIntermediateImageStandsInTheStripAboveItsName)
{
    // SMAA's edges have two shown channels, one line; PXAA's sources four, on more lines.
    const struct {
        PPAAMode mode;
        int lines;
    } cases[] = {{PPAA_SMAA, 1}, {PPAA_PXAA, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ppaaModeNames[c.mode]);
        m.aaManager->mode = c.mode;
        release(GLFW_KEY_I);
        const Image window = windowAt(6.0f);
        EXPECT_EQ(m.composer->stripTop, namesTop - c.lines * ViewComposer::lineHeight);
        for (int line = 0; line < c.lines; ++line)
            EXPECT_GT(brightPixels(window, 0, 800, namesTop - (line + 1) * ViewComposer::lineHeight,
                                   namesTop - line * ViewComposer::lineHeight),
                      300)
                << "legend line " << line;
        release(GLFW_KEY_I, GLFW_MOD_SHIFT);
    }
}

TEST_F(ViewAidsTest, TheSplitsCostLineGivesEachHalfItsFiguresOnItsOwnSide)
{
    release(GLFW_KEY_X);
    release(GLFW_KEY_F);
    release(GLFW_KEY_RIGHT_BRACKET, GLFW_MOD_SHIFT);  // the divider at 464
    for (int i = 0; i < 5; ++i) {
        m.renderFrame();
        glFinish();
    }
    clearOverlay();
    m.renderFrame();
    const Image window = testing_support::readFramebuffer(0, 800, 600);
    const int top = ViewComposer::costTop, bottom = namesTop;
    EXPECT_GT(brightPixels(window, 0, 200, top, bottom), 100) << "no left figures";
    EXPECT_GT(brightPixels(window, 466, 700, top, bottom), 100) << "no right figures";
    // Neither runs into the divider's neighbourhood.
    EXPECT_EQ(brightPixels(window, 452, 463, top, bottom), 0);
    EXPECT_EQ(brightPixels(window, 465, 469, top, bottom), 0);
}

TEST_F(ViewAidsTest, MessagesKeepOffTheComparedPicture)
{
    Image current, comparison;
    picturesOf(6, 8.0f, current, comparison);
    release(GLFW_KEY_X);
    const struct {
        const char* view;
        int keys;         // z presses
        int lines;        // messages posted
        int firstShown;  // the first row the messages may cover, and the last + 1
        int lastShown;
    } cases[] = {{"1x: over the labels", 0, 3, 0, 29},
                 {"2x: one line above the strip", 1, 1, namesTop - 29, namesTop},
                 {"2x: at most two lines above the strip", 0, 4, namesTop - 53, namesTop}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        for (int i = 0; i < c.keys; ++i)
            release(GLFW_KEY_Z);
        const Image clean = windowAt(8.0f);
        for (int i = 0; i < c.lines; ++i)
            overlay().post("a message that would have covered the picture");
        m.renderFrame();
        const Image withMessages = testing_support::readFramebuffer(0, 800, 600);
        EXPECT_EQ(differingPixels(withMessages, clean, 0, 800, 0, c.firstShown), 0);
        EXPECT_GT(differingPixels(withMessages, clean, 0, 800, c.firstShown, c.lastShown), 5000);
        EXPECT_EQ(differingPixels(withMessages, clean, 0, 800, c.lastShown, namesTop), 0);
    }
}

TEST_F(ViewAidsTest, TheHelpPointsToTheViewKeysOnceItsLinesHaveAgedOut)
{
    // The help the GLManager posted fills the overlay; the pointer waits for it.
    const size_t helpEnd = overlay().messages.size();
    ASSERT_EQ(overlay().messages[helpEnd - 6].text, "Controls: (press h to repeat this message)");
    m.renderFrame();
    EXPECT_EQ(overlay().messages.size(), helpEnd);
    backdate(overlay().messages[helpEnd - 1].timer, 11e6);
    m.renderFrame();
    EXPECT_EQ(lastMessage(), viewHelpPointer);
    m.renderFrame();
    EXPECT_EQ(overlay().messages.size(), helpEnd + 1) << "posted once";
    // h shows the help again, and the pointer follows it again.
    release(GLFW_KEY_H);
    const size_t again = overlay().messages.size();
    backdate(overlay().messages[again - 1].timer, 11e6);
    m.renderFrame();
    EXPECT_EQ(overlay().messages.size(), again + 1);
    EXPECT_EQ(lastMessage(), viewHelpPointer);

    // A help put aside before its time, by clearing the overlay or by the
    // messages of other keys, is not followed.
    for (bool byKeys : {false, true}) {
        release(GLFW_KEY_H);
        const size_t help = overlay().messages.size();
        if (byKeys)
            for (int i = 0; i < 6; ++i)
                release(GLFW_KEY_C);
        else
            clearOverlay();
        // The frame that retires the lines, and one after it.
        m.renderFrame();
        m.renderFrame();
        backdate(overlay().messages[help - 1].timer, 11e6);
        const size_t before = overlay().messages.size();
        m.renderFrame();
        EXPECT_EQ(overlay().messages.size(), before) << (byKeys ? "pushed out by keys" : "cleared");
    }
}

}  // namespace
