// The intermediate images are legible: each channel in its own panel,
// stretched to its own largest value, with every non-zero value visible.
#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include "measure/report/Intermediates.h"
#include "ppaa/AAManager.h"
#include "support/GLTestContext.h"

namespace {

int brightest(const uint8_t* pixel) { return std::max({pixel[0], pixel[1], pixel[2]}); }

TEST(Intermediates, eachChannelIsStretchedToItsLargestValueOnAPanelOfItsOwn)
{
    AAManager manager(40, 30);
    manager.mode = PPAA_PXAA;
    std::vector<CapturedIntermediate> captured = captureIntermediates(manager);
    // The predicate, after the initialisation pass's two sources.
    ASSERT_EQ(captured.size(), 3u);
    captured.erase(captured.begin(), captured.begin() + 2);
    ASSERT_EQ(captured[0].image.width, 40);

    // A predicate as the chain writes it, most pixels 0, the rest levels:
    // 1 to 128 a short pattern's weight (level - 1) / 254, 129 to 255 a long
    // run's (level - 129) / 252.
    RGBAImage& predicate = captured[0].image;
    std::fill(predicate.rgba.begin(), predicate.rgba.end(), 0);
    predicate.at(3, 4)[0] = 255;   // the largest weight towards the pixel below, 1/2
    predicate.at(10, 20)[0] = 7;   // a faint one, 6/254
    predicate.at(12, 20)[0] = 130; // a fainter long run's, 1/252: its level is no weight
    predicate.at(30, 5)[3] = 40;   // the only weight from the left one, 39/254

    std::filesystem::create_directories("intermediates");
    const std::vector<IntermediateImage> written = writeIntermediates(captured, "pxaa", "intermediates");
    ASSERT_EQ(written.size(), 1u);
    const IntermediateImage& info = written[0];
    EXPECT_EQ(info.file, "intermediates/pxaa-predicate.png");
    ASSERT_EQ(info.panels.size(), 4u);
    EXPECT_EQ(info.panels[0].channel, 'R');
    EXPECT_THAT(info.panels[0].meaning, testing::HasSubstr("below"));
    EXPECT_DOUBLE_EQ(info.panels[0].largest, 0.5);
    EXPECT_DOUBLE_EQ(info.panels[1].largest, 0.0);
    EXPECT_DOUBLE_EQ(info.panels[3].largest, 39 / 254.0);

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
    // The long run's level is decoded to its weight before it is stretched.
    const Colour faintRun = rampColour((1 / 252.0) / 0.5);
    EXPECT_EQ(panelPixel(0, 12, 20)[0], faintRun.r);
    EXPECT_EQ(panelPixel(0, 12, 20)[1], faintRun.g);
    EXPECT_EQ(panelPixel(0, 12, 20)[2], faintRun.b);
    EXPECT_EQ(brightest(panelPixel(0, 0, 0)), 0);
    EXPECT_EQ(brightest(panelPixel(1, 3, 4)), 0);
    EXPECT_EQ(brightest(panelPixel(3, 3, 4)), 0);
}

}  // namespace

namespace {

// The tool checks the names of a run's files before it measures, by the longest image name.
TEST(Intermediates, noModeNamesAnImageLongerThanTheLongestNameTheToolChecks)
{
    AAManager manager(8, 8);
    size_t longest = 0;
    for (PPAAMode mode : {PPAA_NONE, PPAA_FXAA, PPAA_SMAA, PPAA_PXAA, PPAA_TPXAA}) {
        manager.mode = mode;
        for (const AAIntermediateImage& image : manager.intermediateImages())
            longest = std::max(longest, std::string(image.fileName).size());
    }
    EXPECT_EQ(longest, longestIntermediateName);
}

}  // namespace
