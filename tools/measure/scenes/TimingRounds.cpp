#include "measure/scenes/TimingRounds.h"

#include <iostream>

#include "measure/run/GpuTimer.h"
#include "measure/run/InterleavedTiming.h"
#include "measure/scenes/FrameCapture.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "ppaa/FullscreenQuad.h"

namespace {

// One configuration's buffers and timings. Its set is in the GLManager's
// fields during its turns and in `buffers` between them.
struct Turns {
    ComparisonSettings settings;
    BufferSet buffers;
    bool started = false;  // the untimed frames are behind it
    TimedTurns draw, post, frame;
};

// Deletes the configurations' sets however the timing ends. A turn cut
// short by a failed check leaves two sets exchanged: the GLManager then
// deletes that configuration's and this the GLManager's, each once.
struct TurnsOwner {
    std::vector<Turns> all;
    ~TurnsOwner()
    {
        for (Turns& turns : all)
            deleteBufferSet(turns.buffers);
    }
};

void takeTurn(GLManager& manager, Turns& turns, int frames, const Options& options)
{
    manager.swapBufferSet(turns.buffers);
    manager.applySettings(turns.settings);
    GpuTimer frameTimer;
    GpuTimer postTimer;
    std::vector<double> draw, post, frame;
    const int untimed = turns.started ? 0 : untimedFrames;
    for (int i = 0; i < untimed + frames; ++i) {
        prepareFrame(manager, options.time);
        frameTimer.begin();
        manager.renderFrame();
        frameTimer.end();
        // The post-process again on its own: the mode's chain and, with TAA,
        // its velocity pass and resolve, which belong to the technique's cost.
        setPostProcessState(manager.bufferWidth, manager.bufferHeight);
        postTimer.begin();
        manager.postProcess(manager.settings(), manager.currentBuffers());
        postTimer.end();
        if (i < untimed)
            continue;
        const double frameMilliseconds = frameTimer.milliseconds();
        const double postMilliseconds = postTimer.milliseconds();
        frame.push_back(frameMilliseconds);
        post.push_back(postMilliseconds);
        draw.push_back(frameMilliseconds - postMilliseconds);
    }
    RUNTIME_GL_ASSERT("Timing the frames failed");
    manager.swapBufferSet(turns.buffers);
    turns.started = true;
    turns.frame.addTurn(frame);
    turns.post.addTurn(post);
    turns.draw.addTurn(draw);
}

}  // namespace

TimingRounds timeInRounds(GLManager& manager, std::vector<ConfigurationResult>& results, const Options& options)
{
    const Timer stopwatch;
    TimingRounds rounds;
    rounds.seed = timingSeed(options.seed);
    rounds.count = roundCount(options.timingFrames);
    const ComparisonSettings own = manager.settings();
    TurnsOwner turns;
    turns.all.resize(results.size());
    for (size_t c = 0; c < results.size(); ++c) {
        Turns& configuration = turns.all[c];
        configuration.settings = results[c].settings;
        const ComparisonSettings& s = configuration.settings;
        buildBufferSet(configuration.buffers, s.bufferWidth(manager.windowWidth), s.bufferHeight(manager.windowHeight),
                       s.sampleCount, s.mode);
    }
    rounds.loads = takeTurnsInRounds(
        roundOrders(results.size(), rounds.count, rounds.seed), options.timingFrames,
        [&](size_t configuration, int frames) { takeTurn(manager, turns.all[configuration], frames, options); },
        [&](int round, int frames) {
            std::cerr << formatString("jaglens-measure: timing round %d/%d, %zu configurations, %d frames each, "
                                      "%.1f s\n",
                                      round + 1, rounds.count, results.size(), frames,
                                      stopwatch.elapsedMicroseconds() / 1e6);
        });
    manager.applySettings(own);

    const double load = medianLoad(rounds.loads);
    for (size_t c = 0; c < results.size(); ++c) {
        const Turns& timed = turns.all[c];
        FrameCost& cost = results[c].cost;
        cost.draw = timed.draw.cost();
        cost.post = timed.post.cost();
        cost.frame = timed.frame.cost();
        cost.frameRounds = timed.frame.rounds;
        cost.frameTimes = timed.frame.frames;
        cost.loadAverage = load;
    }
    return rounds;
}
