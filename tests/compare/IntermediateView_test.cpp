// The intermediate views: I steps through the current mode's intermediate
// images and back to the picture; each is shown decoded by the one table of
// intermediate images, named in the strip at the bottom.
#include <cstring>

#include <gmock/gmock.h>

#include "compare/ViewerTestFixture.h"
#include "support/GLTestContext.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing_support::Image;
using viewer_testing::clearOverlay;
using viewer_testing::lastMessage;
using viewer_testing::messagesSince;
using viewer_testing::overlay;
using viewer_testing::ViewerTest;

namespace {

std::vector<std::string> namesOf(const std::vector<AAIntermediateImage>& images)
{
    std::vector<std::string> names;
    for (const AAIntermediateImage& image : images)
        names.push_back(image.name);
    return names;
}

// The picture the colour table makes of an image, computed on the CPU.
Image decodedOnTheCpu(const Image& stored, const IntermediateDecoding& decoding)
{
    // Each of the four stored channels picks a colour from its own row of the table, and the pixel
    // is the sum of the four. The sum is kept in int and clamped only at the end: contributions of
    // 200 and 100 give 300 and are stored as 255, where adding in uint8_t would wrap to 44.
    const IntermediateColours table = intermediateColours(decoding);
    Image decoded(stored.width, stored.height);
    for (int y = 0; y < stored.height; ++y)
        for (int x = 0; x < stored.width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int channel = 0; channel < 4; ++channel)
                for (int c = 0; c < 3; ++c)
                    sum[c] += table.colours[channel][stored.at(x, y)[channel]][c];
            for (int c = 0; c < 3; ++c)
                decoded.at(x, y)[c] = uint8_t(std::min(sum[c], 255));
            decoded.at(x, y)[3] = 255;
        }
    return decoded;
}

using IntermediateViewTest = ViewerTest;

TEST_F(IntermediateViewTest, EachModeListsItsChainsImages)
{
    const struct {
        PPAAMode mode;
        std::vector<std::string> names;
    } cases[] = {
        {PPAA_NONE, {}},
        {PPAA_FXAA, {"FXAA luma input"}},
        {PPAA_SMAA, {"SMAA edges", "SMAA blending weights"}},
        {PPAA_PXAA, {"PXAA sources, bottom boundaries", "PXAA sources, left boundaries", "PXAA predicate weights"}},
        {PPAA_TPXAA,
         {"TPXAA sources, bottom boundaries", "TPXAA sources, left boundaries", "TPXAA predicate weights",
          "TPXAA history entry"}},
    };
    for (const auto& c : cases) {
        m.aaManager->mode = c.mode;
        const std::vector<AAIntermediateImage> images = m.aaManager->intermediateImages();
        EXPECT_THAT(namesOf(images), ElementsAreArray(c.names)) << ppaaModeNames[c.mode];
        for (const AAIntermediateImage& image : images) {
            EXPECT_EQ(image.width, 800);
            EXPECT_EQ(image.height, 600);
            EXPECT_FALSE(image.decoding->shownChannels().empty()) << image.name;
        }
    }
}

TEST_F(IntermediateViewTest, EveryImageIsShownAsTheTableDecodesItAndDiffersFromThePicture)
{
    for (PPAAMode mode : {PPAA_FXAA, PPAA_SMAA, PPAA_PXAA, PPAA_TPXAA}) {
        m.aaManager->mode = mode;
        const Image picture = windowAt(9.0f);
        const size_t count = m.aaManager->intermediateImages().size();
        for (size_t k = 0; k < count; ++k) {
            release(GLFW_KEY_I);
            const Image window = windowAt(9.0f);
            // The list is asked for again after the frame is drawn, not kept from the count above:
            // TPXAA's history index moves on with each frame, so an entry fetched earlier need not
            // be the one this frame showed.
            const AAIntermediateImage image = m.aaManager->intermediateImages()[k];
            SCOPED_TRACE(image.name);
            ASSERT_EQ(m.composer->shownIntermediate(), int(k));
            // The image as the chain left it after this very frame, decoded on the CPU.
            const Image expected = decodedOnTheCpu(Image::readTexture(image.texture), *image.decoding);
            int wrong = 0, unlikeThePicture = 0;
            // Above the strip, which holds the name and the legend.
            ASSERT_LT(m.composer->stripTop, ViewComposer::namesTop);
            // Row 0 of an Image is the bottom one, while stripTop counts from the top of the
            // window. Starting at 600 - stripTop therefore leaves the strip out and compares the
            // stripTop rows above it.
            for (int y = 600 - m.composer->stripTop; y < 600; ++y)
                for (int x = 0; x < 800; ++x) {
                    const uint8_t *shown = window.at(x, y), *want = expected.at(x, y), *plain = picture.at(x, y);
                    // Counts channels, not pixels, and lets each be off by one, which leaves room
                    // for rounding on the GPU.
                    for (int c = 0; c < 3; ++c)
                        wrong += std::abs(int(shown[c]) - int(want[c])) > 1;
                    // Guards against a view that silently shows the plain picture. This counts
                    // pixels, of which the whole window has 480000.
                    unlikeThePicture += shown[0] != plain[0] || shown[1] != plain[1] || shown[2] != plain[2];
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(unlikeThePicture, 100000);
        }
        // One press past the last image ends the cycle: with SMAA's two images the index runs 0,
        // 1, -1.
        release(GLFW_KEY_I);
        EXPECT_EQ(m.composer->shownIntermediate(), -1);
        EXPECT_EQ(lastMessage(), "Intermediate view off: the picture.");
    }
}

TEST_F(IntermediateViewTest, TheViewIsNamedInTheStripAtTheBottomAndTheColoursAboveTheName)
{
    m.aaManager->mode = PPAA_SMAA;
    // Remembered so that only messages posted by the key press are compared, whatever the overlay
    // already held.
    const size_t before = overlay().messages.size();
    release(GLFW_KEY_I);
    EXPECT_THAT(messagesSince(before), ElementsAre("Intermediate view: SMAA edges"));
    const Image window = windowAt(2.0f);

    // The strip as the composer draws a name on its own.
    m.composer->beginDrawing();
    m.composer->drawNames("SMAA edges", "");
    m.composer->endDrawing();
    const Image named = testing_support::readTarget(m.composer->windowPicture);
    // The same strip with empty names is the reference for the check that text was really drawn.
    m.composer->beginDrawing();
    m.composer->drawNames("", "");
    m.composer->endDrawing();
    const Image unnamed = testing_support::readTarget(m.composer->windowPicture);
    int differing = 0, unlikeUnnamed = 0;
    // These are the rows from namesTop down to the bottom edge, so the legend above the name is
    // not compared. Three bytes per pixel leave alpha out.
    for (int y = 0; y < 600 - ViewComposer::namesTop; ++y)
        for (int x = 0; x < 800; ++x) {
            differing += std::memcmp(window.at(x, y), named.at(x, y), 3) != 0;
            unlikeUnnamed += std::memcmp(named.at(x, y), unnamed.at(x, y), 3) != 0;
        }
    EXPECT_EQ(differing, 0);
    // Without this, a drawNames that drew no text at all could still match the window in the check
    // above.
    EXPECT_GT(unlikeUnnamed, 300) << "no name was drawn";
}

TEST_F(IntermediateViewTest, ShiftIStepsBackAndAnotherModeStartsAgainFromItsFirstImage)
{
    m.aaManager->mode = PPAA_TPXAA;
    release(GLFW_KEY_I, GLFW_MOD_SHIFT);
    // Stepping back from the picture (-1) wraps to the last of TPXAA's four images, index 3.
    EXPECT_EQ(m.composer->shownIntermediate(), 3);
    EXPECT_EQ(lastMessage(), "Intermediate view: TPXAA history entry");
    release(GLFW_KEY_I, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.composer->shownIntermediate(), 2);

    // p shows the picture of the new mode: the view belongs to the mode it was chosen in.
    release(GLFW_KEY_P, GLFW_MOD_SHIFT);
    EXPECT_EQ(m.aaManager->mode, PPAA_PXAA);
    // PXAA has three images, so the old index 2 would still be in range here. The view ends
    // because the mode changed, not because the index ran out.
    EXPECT_EQ(m.composer->shownIntermediate(), -1);
    EXPECT_FALSE(m.composer->composesWindow());
    release(GLFW_KEY_I);
    EXPECT_EQ(m.composer->shownIntermediate(), 0);
    // A rebuild keeps the mode, and with it the view.
    incrementSampleCount();
    EXPECT_EQ(m.composer->shownIntermediate(), 0);
    m.renderFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(IntermediateViewTest, NoneHasNoIntermediateImages)
{
    release(GLFW_KEY_I);
    EXPECT_EQ(lastMessage(), "PPAA mode None has no intermediate images.");
    // The stored value for no view is 0, whereas shownIntermediate() reports -1 for it.
    EXPECT_EQ(m.composer->views.intermediate, 0);
    EXPECT_FALSE(m.composer->composesWindow());
}

TEST_F(IntermediateViewTest, OnlyTheFirstIntermediateViewMakesTheDecoding)
{
    m.aaManager->mode = PPAA_SMAA;
    // Turns on the other views first, so that the composer exists and draws while its decoder must
    // still hold neither program nor table.
    toggleSplitScreen();
    toggleCostLine();
    nextMagnification();
    windowAt(1.0f);
    ASSERT_NE(m.composer, nullptr);
    EXPECT_EQ(m.composer->decoder.decodeProgram, nullptr);
    EXPECT_EQ(m.composer->decoder.colourTable, nullptr);
    release(GLFW_KEY_I);
    windowAt(1.0f);
    EXPECT_NE(m.composer->decoder.decodeProgram, nullptr);
    EXPECT_NE(m.composer->decoder.colourTable, nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(IntermediateViewTest, AScaledBufferIsDecodedAtItsOwnSizeAndBroughtToTheWindow)
{
    applyPreset(7);
    // Back from the picture lands on the last image of the mode, index 1, which is the index
    // expected again after the preset changes.
    release(GLFW_KEY_I, GLFW_MOD_SHIFT);
    windowAt(3.0f);
    ASSERT_NE(m.composer->decoder.decodedImage, nullptr);
    // The decoded image has the size of the scaled buffer, 1.5 times the 800 x 600 window in each
    // direction.
    EXPECT_EQ(m.composer->decoder.decodedImage->width, 1200);
    EXPECT_EQ(m.composer->decoder.decodedImage->height, 900);
    // Preset 6 keeps the mode, and with it the view.
    applyPreset(6);
    windowAt(3.0f);
    EXPECT_EQ(m.composer->shownIntermediate(), 1);
    // The decoder's target has to follow the buffer size even though the view itself was never
    // switched off in between.
    EXPECT_EQ(m.composer->decoder.decodedImage->width, 800);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
