// The intermediate images are legible: each channel in its own panel,
// stretched to its own largest value, with every non-zero value visible.
#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include "measure/Intermediates.h"
#include "ppaa/AAManager.h"
#include "support/GLTestContext.h"

namespace {

int brightest(const uint8_t* pixel) { return std::max({pixel[0], pixel[1], pixel[2]}); }

TEST(Intermediates, eachChannelIsStretchedToItsLargestValueOnAPanelOfItsOwn)
{
    AAManager manager(40, 30);
    manager.mode = PPAA_PXAA;
    std::vector<CapturedIntermediate> captured = captureIntermediates(manager);
    ASSERT_EQ(captured.size(), 1u);
    ASSERT_EQ(captured[0].image.width, 40);

    // A predicate as the chain writes it: weights up to 1/2, most pixels 0.
    RGBAImage& predicate = captured[0].image;
    std::fill(predicate.rgba.begin(), predicate.rgba.end(), 0);
    predicate.at(3, 4)[0] = 128;  // the largest weight towards the bottom
    predicate.at(10, 20)[0] = 6;  // a faint one
    predicate.at(30, 5)[3] = 40;  // the only weight towards the right

    std::filesystem::create_directories("intermediates");
    const std::vector<IntermediateImage> written = writeIntermediates(captured, "pxaa", "intermediates");
    ASSERT_EQ(written.size(), 1u);
    const IntermediateImage& info = written[0];
    EXPECT_EQ(info.file, "intermediates/pxaa-predicate.png");
    ASSERT_EQ(info.panels.size(), 4u);
    EXPECT_EQ(info.panels[0].channel, 'R');
    EXPECT_THAT(info.panels[0].meaning, testing::HasSubstr("bottom"));
    EXPECT_DOUBLE_EQ(info.panels[0].largest, 128 / 255.0);
    EXPECT_DOUBLE_EQ(info.panels[1].largest, 0.0);
    EXPECT_DOUBLE_EQ(info.panels[3].largest, 40 / 255.0);

    RGBAImage picture;
    std::string reason;
    ASSERT_TRUE(picture.load(info.file, reason)) << reason;
    auto panelPixel = [&](int panel, int x, int y) {
        return picture.at(info.panels[size_t(panel)].x + x, info.panels[size_t(panel)].y + y);
    };
    const Colour top = rampColour(1.0);
    // The largest value of each channel reaches the top of the ramp...
    EXPECT_EQ(panelPixel(0, 3, 4)[0], top.r);
    EXPECT_EQ(panelPixel(0, 3, 4)[2], top.b);
    EXPECT_EQ(panelPixel(3, 30, 5)[0], top.r);
    EXPECT_EQ(panelPixel(3, 30, 5)[2], top.b);
    // ...a faint value still shows, and zero is black, also in the panel of an all-zero channel.
    EXPECT_GE(brightest(panelPixel(0, 10, 20)), 150);
    EXPECT_EQ(brightest(panelPixel(0, 0, 0)), 0);
    EXPECT_EQ(brightest(panelPixel(1, 3, 4)), 0);
    EXPECT_EQ(brightest(panelPixel(3, 3, 4)), 0);
}

}  // namespace
