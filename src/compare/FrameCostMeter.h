// The on-screen cost line: the GPU time of drawing the scenes, of the
// post-process stage (for each half when the screen is split) and of the
// whole frame, with the frame rate, each the mean over the last half second.
//
// GPU times come from GL_TIMESTAMP queries placed at marks in the frame. A
// frame's queries are read only once the GL reports their results available,
// a frame or two later, from a small ring of query sets: reading never waits
// for the GL. A set whose results are still not in when its turn comes again
// is dropped. Without timer queries (GL_ARB_timer_query) the meter places
// none, measures the frame rate alone and the line says why.
#pragma once

#include <deque>
#include <string>

#include <GL/glew.h>

#include "app/Timer.h"

class FrameCostMeter {
public:
    // The places in a frame where the meter takes the GPU's time.
    enum Mark {
        frameStart,
        currentScenesDrawn,      // scenes, labels and status line drawn and resolved
        currentPostProcessed,    // AAManager::apply done
        comparisonScenesDrawn,   // the split's other half, likewise
        comparisonPostProcessed,
        frameDone,               // on the window
        markCount
    };

    explicit FrameCostMeter(bool timerQueries);
    ~FrameCostMeter();
    FrameCostMeter(const FrameCostMeter&) = delete;
    FrameCostMeter& operator=(const FrameCostMeter&) = delete;

    void mark(Mark mark);
    // Closes the frame that reached frameDone: counts it and collects the
    // query sets whose results are in.
    void endFrame();
    // The means of the last half second; -1 for a part no frame in it had.
    struct Figures {
        double currentScenes, currentPost, comparisonScenes, comparisonPost, frame;
        double framesPerSecond;
    };
    Figures figures() const;
    // The line for a frame with one picture, or the two of the split screen.
    std::string line(bool split) const { return lineFor(timerQueries, split, figures()); }
    static std::string lineFor(bool timerQueries, bool split, const Figures& figures);

    static const int ringSize = 4;
    static constexpr double windowSeconds = 0.5;

    const bool timerQueries;

private:
    struct QuerySet {
        GLuint queries[markCount] = {};
        bool placed[markCount] = {};
        bool pending = false;
        double endSeconds = 0.0;
    };
    // Durations in milliseconds, -1 where the frame had no such part.
    struct Sample {
        double endSeconds;
        double currentScenes, currentPost, comparisonScenes, comparisonPost, frame;
    };
    void collect(QuerySet& set);
    void forgetBefore(double seconds);
    double mean(double Sample::*part) const;

    QuerySet ring[ringSize];
    int current = 0;
    std::deque<Sample> samples;
    std::deque<double> frameEnds;
    Timer clock;
};

// The marks that time one configuration's picture, after its scenes and
// after its post-process stage, and the meter that takes them; without a
// meter the picture is not timed.
struct PictureMarks {
    FrameCostMeter* meter = nullptr;
    FrameCostMeter::Mark scenesDrawn = FrameCostMeter::currentScenesDrawn;
    FrameCostMeter::Mark postProcessed = FrameCostMeter::currentPostProcessed;
};
