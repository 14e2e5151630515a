// With temporal anti-aliasing off, every frame is the one the viewer drew
// before it existed: the window pictures of a few configurations at a few
// animation times, by a digest of their pixels recorded from that viewer.
#include <cstdint>

#include "compare/ViewerTestFixture.h"

using viewer_testing::ViewerTest;

namespace {

// FNV-1a over the red, green and blue bytes of every pixel.
uint64_t pictureDigest(const testing_support::Image& image)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        if (i % 4 == 3)
            continue;
        hash = (hash ^ image.rgba[i]) * 1099511628211ull;
    }
    return hash;
}

struct RecordedFrame {
    const char* configuration;
    ComparisonSettings settings;
    float time;
    uint64_t digest;
};

// Settings: scale x and y, samples, sample shading, alpha-to-coverage, mode.
const RecordedFrame recordedFrames[] = {
    {"none", ComparisonSettings{1, 1, 1, 0, false, PPAA_NONE}, 0.0f, 0xdbbb97d6a0ac55c0ull},
    {"none", ComparisonSettings{1, 1, 1, 0, false, PPAA_NONE}, 7.25f, 0x4f085fcd399794e0ull},
    {"none", ComparisonSettings{1, 1, 1, 0, false, PPAA_NONE}, 61.5f, 0xba8009f2d9cc7b46ull},
    {"4x sgssaa a2c smaa", ComparisonSettings{1, 1, 4, 1, true, PPAA_SMAA}, 13.0f, 0x0c64f67f317d12cdull},
    {"4x sgssaa a2c smaa", ComparisonSettings{1, 1, 4, 1, true, PPAA_SMAA}, 95.75f, 0x2c21c05e318b5fe6ull},
    {"1.5x0.5 pxaa", ComparisonSettings{1.5f, 0.5f, 1, 0.0f, false, PPAA_PXAA}, 33.5f, 0x7e78e19ce19c7d1full},
    {"2x2 fxaa", ComparisonSettings{2, 2, 2, 0.5f, false, PPAA_FXAA}, 4.0f, 0x4a1dbf827b3f9c1dull},
};

class TAAOffFramesTest : public ViewerTest {};

TEST_F(TAAOffFramesTest, EveryPixelEqualsTheFrameDrawnBeforeTemporalAntiAliasingExisted)
{
    for (const RecordedFrame& frame : recordedFrames) {
        m.applySettings(frame.settings);
        m.createBuffers();
        const uint64_t digest = pictureDigest(windowAt(frame.time));
        EXPECT_EQ(digest, frame.digest) << frame.configuration << " at t = " << frame.time;
    }
}

}  // namespace
