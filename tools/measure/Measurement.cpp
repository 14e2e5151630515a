/*
 * Renders the reference sequence, then measures configurations against it for error, flicker and
 * cost. renderReference must come first, with the same options, because measureConfiguration
 * compares its frames with the reference's by index and both step through the same animation
 * times. Both reconfigure the shared manager and leave it that way. Within a configuration the
 * pictures are taken before the timing, whose extra post-process passes would disturb a temporal
 * mode's history.
 */
#include "Measurement.h"

#include <chrono>
#include <iostream>

#include "FrameCapture.h"
#include "GpuTimer.h"
#include "Intermediates.h"
#include "app/stuff.h"
#include "ppaa/FullscreenQuad.h"

// TPXAA's history starts cleared after a rebuild; these frames give it the
// history a running viewer would have at the measured time.
static const int warmUpFrames = 2;

static double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ReferenceSequence renderReference(GLManager& manager, const Options& options)
{
    applyConfiguration(referenceConfiguration(), manager);
    ReferenceSequence reference;
    for (int frame = 0; frame < options.frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        prepareFrame(manager, options.time + float(frame) * frameStep);
        manager.renderFrame();
        reference.frames.push_back(captureReferencePicture(manager));
        std::cerr << formatString("jaglens-measure: reference frame %d/%d (%dx%d, %d samples each shaded) %.1f s\n",
                                  frame + 1, options.frames, manager.bufferWidth, manager.bufferHeight,
                                  manager.sampleCount, secondsSince(start));
    }
    // Sized for every scene so that the scene number is the index; masks of scenes not asked for
    // stay empty. They come from frame 0, so options.frames must be at least 1.
    reference.edges.resize(sceneCount);
    for (int scene : options.scenes)
        reference.edges[size_t(scene)] = edgeMask(reference.frames[0], sceneCells[scene]);
    return reference;
}

static RGBAImage capture(GLManager& manager, const Configuration& configuration)
{
    // This compares addresses, not names: a copy of the reference configuration would be captured
    // as a window picture.
    return &configuration == &referenceConfiguration() ? captureReferencePicture(manager)
                                                       : captureWindowPicture(manager);
}

static FrameCost measureCost(GLManager& manager, const Options& options)
{
    GpuTimer frameTimer;
    GpuTimer postTimer;
    std::vector<double> draw, post, frame;
    for (int i = 0; i < untimedFrames + options.timingFrames; ++i) {
        prepareFrame(manager, options.time);
        frameTimer.begin();
        manager.renderFrame();
        frameTimer.end();
        setPostProcessState(manager.bufferWidth, manager.bufferHeight);
        postTimer.begin();
        // renderFrame has already run this pass inside the frame's query. It is repeated here by
        // itself because the two queries can't nest.
        manager.aaManager->apply(manager.resolveBuffer, manager.outputBuffer);
        postTimer.end();
        if (i < untimedFrames)
            continue;
        const double frameMilliseconds = frameTimer.milliseconds();
        const double postMilliseconds = postTimer.milliseconds();
        frame.push_back(frameMilliseconds);
        post.push_back(postMilliseconds);
        // Drawing is what remains of the frame after the separately timed pass, so noise in either
        // reading ends up in it.
        draw.push_back(frameMilliseconds - postMilliseconds);
    }
    RUNTIME_GL_ASSERT("Timing the frames failed");
    FrameCost cost;
    // The medians are taken independently and need not add up: frame and post times of 10/2, 12/5
    // and 11/1 give draw 8, post 2 and frame 11. With no timed frames, median's check fails.
    cost.drawMilliseconds = median(draw);
    cost.postMilliseconds = median(post);
    cost.frameMilliseconds = median(frame);
    return cost;
}

ConfigurationResult measureConfiguration(GLManager& manager, const Configuration& configuration,
                                         const ReferenceSequence& reference, const Options& options,
                                         const std::string& progressPrefix)
{
    const auto start = std::chrono::steady_clock::now();
    applyConfiguration(configuration, manager);
    ConfigurationResult result;
    result.name = configuration.name;
    result.settings = describeSettings(manager);
    result.scale = manager.scaleX;
    result.sampleCount = manager.sampleCount;
    result.sampleShading = manager.sampleShading;
    result.mode = manager.aaManager->mode;
    result.cells.resize(sceneCount);
    std::cerr << "jaglens-measure: " << progressPrefix << " " << result.name << " (" << result.settings
              << "): " << options.frames << " frames";

    const bool temporal = manager.aaManager->mode == PPAA_TPXAA;
    // Runs frames -2 and -1, so the history leads up to the measured time in the usual steps.
    // Other modes start at 0 and skip the loop.
    for (int frame = temporal ? -warmUpFrames : 0; frame < 0; ++frame) {
        prepareFrame(manager, options.time + float(frame) * frameStep);
        manager.renderFrame();
    }

    RGBAImage previous;
    for (int frame = 0; frame < options.frames; ++frame) {
        prepareFrame(manager, options.time + float(frame) * frameStep);
        manager.renderFrame();
        RGBAImage picture = capture(manager, configuration);
        for (int scene : options.scenes) {
            const SceneCell& cell = sceneCells[scene];
            CellFigures& figures = result.cells[size_t(scene)];
            // Error is judged on frame 0 alone. Each later frame adds the change from its
            // predecessor, set against the reference's change over the same step, so a single
            // frame gives no flicker figures.
            if (frame == 0)
                addError(figures, picture, reference.frames[0], cell, reference.edges[size_t(scene)]);
            else
                addFlicker(figures, previous, picture, reference.frames[size_t(frame) - 1],
                           reference.frames[size_t(frame)], cell);
        }
        if (frame == 0) {
            // The targets must be read now, since the next rendered frame overwrites them.
            result.intermediates = captureIntermediates(*manager.aaManager);
            result.measuredFrame = picture;
        }
        // The picture is given up here, so the copy into measuredFrame has to come before.
        previous = std::move(picture);
    }
    for (int scene : options.scenes)
        result.all.add(result.cells[size_t(scene)]);

    std::cerr << ", " << options.timingFrames << " timed";
    result.cost = measureCost(manager, options);
    std::cerr << formatString(", %.1f s\n", secondsSince(start));
    return result;
}
