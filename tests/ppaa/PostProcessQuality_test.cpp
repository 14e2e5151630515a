// What any correct post-process mode does to the synthetic scenes: leaves
// flat areas alone and brings edges closer to the 16-sample reference. The
// reconstructing modes (SMAA, PXAA) are held to their margin on every scene,
// FXAA, a local blur, on the solid shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/SyntheticScenes.h"

using testing_support::Image;
using testing_support::SceneError;
using testing_support::SyntheticScene;

namespace {

// A static scene gives TPXAA's history this many frames to settle.
const int temporalFrames = 8;

// Only TPXAA needs more than one frame; the other modes are measured on a single pass, so their
// cost stays at one run per scene.
int framesFor(PPAAMode mode) { return mode == PPAA_TPXAA ? temporalFrames : 1; }

// Runs each mode on each scene once, in the constructor, so that printing and the margin checks
// read the same stored measurements. error[mode][s] belongs to scenes[s]: the two must keep the
// same order and length.
struct QualityTable {
    std::vector<SyntheticScene> scenes = testing_support::syntheticScenes();
    std::vector<SceneError> error[PPAA_MODE_COUNT];

    QualityTable()
    {
        // The scene loop is the inner one and appends, which is what lines up index s of
        // error[mode] with scenes[s].
        for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode)
            for (const SyntheticScene& scene : scenes)
                error[mode].push_back(testing_support::measureError(
                    testing_support::postProcess(mode, scene.input, framesFor(mode)), scene.reference));
    }

    // Mean edge error over every scene, or over the solid shapes only.
    double meanEdgeError(PPAAMode mode, bool solidShapesOnly = false) const
    {
        // Each scene weighs the same, however many edge pixels it has: edge errors of 4 and 8
        // average to 6.
        double sum = 0;
        int count = 0;
        for (size_t s = 0; s < scenes.size(); ++s)
            if (!solidShapesOnly || scenes[s].kind == testing_support::solidShapes) {
                sum += error[mode][s].edge;
                ++count;
            }
        // If the filter matched no scene this would be 0 / 0.0, a NaN, and an EXPECT_LE against it
        // fails instead of passing unnoticed.
        return sum / double(count);
    }

    void print() const
    {
        std::printf("\nMean absolute error against the 16-sample reference, 0-255 levels, edge / flat"
                    " (TPXAA after %d frames):\n\n| mode |",
                    temporalFrames);
        for (const SyntheticScene& scene : scenes)
            std::printf(" %s |", scene.name.c_str());
        std::printf(" mean edge | edge cut vs None | cut on solid shapes |\n|---|");
        for (size_t s = 0; s < scenes.size(); ++s)
            std::printf("---|");
        std::printf("---|---|---|\n");
        for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
            std::printf("| %s |", ppaaModeNames[mode]);
            for (size_t s = 0; s < scenes.size(); ++s)
                std::printf(" %.2f / %.2f |", error[mode][s].edge, error[mode][s].flat);
            // The cut is relative to None's mean over the same set of scenes: 6 against None's 10
            // prints 40%, None's own row prints 0%, and a mode that makes edges worse prints a
            // negative number.
            std::printf(" %.2f | %.0f%% | %.0f%% |\n", meanEdgeError(mode),
                        100 * (1 - meanEdgeError(mode) / meanEdgeError(PPAA_NONE)),
                        100 * (1 - meanEdgeError(mode, true) / meanEdgeError(PPAA_NONE, true)));
        }
        std::printf("\nEdge / flat pixels per scene:");
        for (size_t s = 0; s < scenes.size(); ++s)
            std::printf(" %s %d / %d;", scenes[s].name.c_str(), error[PPAA_NONE][s].edgePixels,
                        error[PPAA_NONE][s].flatPixels);
        std::printf("\n\n");
    }
};

}  // namespace

TEST(PostProcessQuality, NoneCopiesEveryInputExactly)
{
    for (const SyntheticScene& scene : testing_support::syntheticScenes()) {
        SCOPED_TRACE(scene.name);
        const Image output = testing_support::postProcess(PPAA_NONE, scene.input);
        EXPECT_EQ(output.rgba, scene.input.rgba);
    }
}

TEST(PostProcessQuality, NoModeChangesFlatPixelsByMoreThanOneLevel)
{
    const std::vector<SyntheticScene> scenes = testing_support::syntheticScenes();
    for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode)
        for (const SyntheticScene& scene : scenes) {
            SCOPED_TRACE(std::string(ppaaModeNames[mode]) + " on " + scene.name);
            const Image output = testing_support::postProcess(mode, scene.input, framesFor(mode));
            // The output is compared with the input, not the reference, so this checks that a mode
            // leaves flat pixels alone; one level is allowed for rounding.
            EXPECT_LE(testing_support::largestFlatDifference(output, scene.input, scene.reference), 1);
        }
}

TEST(PostProcessQuality, EachModeCutsTheEdgeErrorOfNoneByItsMargin)
{
    const QualityTable table;
    // Printed before the checks, so the figures are in the log whether or not a margin fails.
    table.print();
    struct Margin {
        PPAAMode mode;
        double cut;
        bool solidShapesOnly;
    };
    for (const Margin& margin :
         {Margin{PPAA_FXAA, 0.30, true}, Margin{PPAA_SMAA, 0.40, false}, Margin{PPAA_PXAA, 0.40, false}}) {
        SCOPED_TRACE(ppaaModeNames[margin.mode]);
        // Both sides average the same scenes. With a cut of 0.40 and a None mean of 10, the mode
        // may reach at most 6.
        EXPECT_LE(table.meanEdgeError(margin.mode, margin.solidShapesOnly),
                  (1 - margin.cut) * table.meanEdgeError(PPAA_NONE, margin.solidShapesOnly));
    }
}

TEST(PostProcessQuality, TPXAAOnAStaticSceneSettlesAtPXAAQuality)
{
    double pxaaSum = 0, tpxaaSum = 0;
    for (const SyntheticScene& scene : testing_support::syntheticScenes()) {
        SCOPED_TRACE(scene.name);
        pxaaSum += testing_support::measureError(testing_support::postProcess(PPAA_PXAA, scene.input),
                                                 scene.reference)
                       .edge;
        // A new manager per scene keeps one scene's history out of the next, while sharing it
        // across the frames below lets the history build up.
        AAManager manager(scene.input.width, scene.input.height);
        manager.mode = PPAA_TPXAA;
        Image previous, output;
        for (int frame = 0; frame < temporalFrames; ++frame) {
            // Saved before output is overwritten, so after the loop previous holds frame 7 and
            // output frame 8. On the first pass it is still empty, so temporalFrames must be at
            // least 2 for the comparison below.
            previous = output;
            output = testing_support::postProcess(manager, scene.input);
        }
        // Settled: the last two frames agree everywhere, edges included.
        int largestChange = 0;
        // The int casts keep the difference signed before abs.
        for (size_t i = 0; i < output.rgba.size(); ++i)
            largestChange = std::max(largestChange, std::abs(int(output.rgba[i]) - int(previous.rgba[i])));
        EXPECT_LE(largestChange, 1);
        // Both sums cover the same scenes, so comparing them equals comparing means: a pxaaSum of
        // 20 allows a tpxaaSum up to 22.
        tpxaaSum += testing_support::measureError(output, scene.reference).edge;
    }
    // At PXAA's quality: no more than a tenth worse on edges.
    EXPECT_LE(tpxaaSum, 1.1 * pxaaSum);
}
