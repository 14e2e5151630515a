#include "measure/scenes/TimingRounds.h"

#include <cmath>
#include <iostream>
#include <random>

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
    std::vector<double> draw, post, frame;                     // every timed frame
    std::vector<double> drawRounds, postRounds, frameRounds;  // one figure per round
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

double median(const std::vector<double>& values) { return spreadOf(values).median; }

// NaN when the system gave no load at all.
double knownMedian(const std::vector<double>& loads)
{
    std::vector<double> known;
    for (double load : loads)
        if (!std::isnan(load))
            known.push_back(load);
    return known.empty() ? NAN : median(known);
}

// The median of the rounds with the quartiles of the frames.
Spread roundsAndFrames(const std::vector<double>& rounds, const std::vector<double>& frames)
{
    const Spread overFrames = spreadOf(frames);
    return {median(rounds), overFrames.low, overFrames.high};
}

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
        setPostProcessState(manager.bufferWidth, manager.bufferHeight);
        postTimer.begin();
        manager.aaManager->apply(manager.resolveBuffer, manager.outputBuffer);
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
    turns.frame.insert(turns.frame.end(), frame.begin(), frame.end());
    turns.post.insert(turns.post.end(), post.begin(), post.end());
    turns.draw.insert(turns.draw.end(), draw.begin(), draw.end());
    turns.frameRounds.push_back(median(frame));
    turns.postRounds.push_back(median(post));
    turns.drawRounds.push_back(median(draw));
}

}  // namespace

int roundCount(int timingFrames) { return (timingFrames + framesPerTurn - 1) / framesPerTurn; }

TimingRounds timeInRounds(GLManager& manager, std::vector<ConfigurationResult>& results, const Options& options)
{
    const Timer stopwatch;
    TimingRounds rounds;
    rounds.seed = options.seed >= 0 ? uint64_t(options.seed) : uint64_t(std::random_device()());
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
    const std::vector<std::vector<size_t>> orders = roundOrders(results.size(), rounds.count, rounds.seed);
    for (int round = 0; round < rounds.count; ++round) {
        // The frames spread evenly over the rounds, the first ones taking the remainder.
        const int frames = options.timingFrames / rounds.count + (round < options.timingFrames % rounds.count);
        for (size_t c : orders[size_t(round)])
            takeTurn(manager, turns.all[c], frames, options);
        rounds.loads.push_back(loadAverage());
        std::cerr << formatString("jaglens-measure: timing round %d/%d, %zu configurations, %d frames each, %.1f s\n",
                                  round + 1, rounds.count, results.size(), frames,
                                  stopwatch.elapsedMicroseconds() / 1e6);
    }
    manager.applySettings(own);

    const double load = knownMedian(rounds.loads);
    for (size_t c = 0; c < results.size(); ++c) {
        const Turns& timed = turns.all[c];
        FrameCost& cost = results[c].cost;
        cost.draw = roundsAndFrames(timed.drawRounds, timed.draw);
        cost.post = roundsAndFrames(timed.postRounds, timed.post);
        cost.frame = roundsAndFrames(timed.frameRounds, timed.frame);
        cost.frameRounds = timed.frameRounds;
        cost.frameTimes = timed.frame;
        cost.loadAverage = load;
    }
    return rounds;
}
