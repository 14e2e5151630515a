/*
 * Times stretches of a frame on the GPU and averages them, with the frame rate, over a sliding
 * window. mark stamps the ring's current query set, endFrame closes that set and moves on, collect
 * turns finished sets into samples, and figures averages the samples for lineFor to print. A frame
 * must mark frameStart first, since that clears the set's old marks, and call endFrame last.
 */
#include "compare/FrameCostMeter.h"

#include "app/stuff.h"

FrameCostMeter::FrameCostMeter(bool timerQueries) : timerQueries(timerQueries)
{
    if (timerQueries)
        for (QuerySet& set : ring)
            glGenQueries(markCount, set.queries);
}

FrameCostMeter::~FrameCostMeter()
{
    if (timerQueries)
        for (QuerySet& set : ring)
            glDeleteQueries(markCount, set.queries);
}

void FrameCostMeter::mark(Mark mark)
{
    if (!timerQueries)
        return;
    // endFrame leaves this set either read or dropped, so new queries never overwrite results
    // still waited for.
    QuerySet& set = ring[current];
    if (mark == frameStart)
        for (bool& placed : set.placed)
            placed = false;
    glQueryCounter(set.queries[mark], GL_TIMESTAMP);
    set.placed[mark] = true;
}

void FrameCostMeter::endFrame()
{
    const double now = clock.elapsedMicroseconds() / 1e6;
    frameEnds.push_back(now);
    if (timerQueries) {
        QuerySet& set = ring[current];
        // A set without both outer marks is not read, as when the meter is made midway through a
        // frame.
        set.pending = set.placed[frameStart] && set.placed[frameDone];
        set.endSeconds = now;
        current = (current + 1) % ringSize;
        // Oldest first, so that samples arrive in frame order; the set about
        // to be reused goes with its results or without them.
        for (int i = 0; i < ringSize; ++i) {
            // With current now 1 the order is 1, 2, 3, 0: the frame just closed comes last.
            QuerySet& older = ring[(current + i) % ringSize];
            if (!older.pending)
                continue;
            GLuint available = GL_FALSE;
            // frameDone is the frame's last stamp, so once it is in, the earlier ones are too and
            // collect does not wait.
            glGetQueryObjectuiv(older.queries[frameDone], GL_QUERY_RESULT_AVAILABLE, &available);
            if (available)
                collect(older);
            else if (i == 0)
                older.pending = false;
        }
    }
    forgetBefore(now - windowSeconds);
}

void FrameCostMeter::collect(QuerySet& set)
{
    GLuint64 time[markCount] = {};
    for (int m = 0; m < markCount; ++m)
        if (set.placed[m])
            glGetQueryObjectui64v(set.queries[m], GL_QUERY_RESULT, &time[m]);
    auto span = [&](Mark from, Mark to) {
        // Stamps are in nanoseconds: 2,500,000 apart gives 2.5 ms. A part missing either mark is
        // -1, which mean skips.
        return set.placed[from] && set.placed[to] ? double(time[to] - time[from]) / 1e6 : -1.0;
    };
    samples.push_back(Sample{set.endSeconds, span(frameStart, currentScenesDrawn),
                             span(currentScenesDrawn, currentPostProcessed),
                             span(currentPostProcessed, comparisonScenesDrawn),
                             span(comparisonScenesDrawn, comparisonPostProcessed), span(frameStart, frameDone)});
    set.pending = false;
}

void FrameCostMeter::forgetBefore(double seconds)
{
    // Both queues are filled in time order, so dropping from the front is enough.
    while (!frameEnds.empty() && frameEnds.front() < seconds)
        frameEnds.pop_front();
    while (!samples.empty() && samples.front().endSeconds < seconds)
        samples.pop_front();
}

// The mean of the part over the samples that have it; -1 when none has.
double FrameCostMeter::mean(double Sample::*part) const
{
    double sum = 0.0;
    int count = 0;
    for (const Sample& sample : samples)
        if (sample.*part >= 0.0) {
            sum += sample.*part;
            ++count;
        }
    return count ? sum / count : -1.0;
}

FrameCostMeter::Figures FrameCostMeter::figures() const
{
    // Intervals are counted, not frames: 31 ends spread over 0.5 s give 30 / 0.5 = 60 fps. A
    // single end spans no time, so the rate is -1.
    const double seconds = frameEnds.size() > 1 ? frameEnds.back() - frameEnds.front() : 0.0;
    return Figures{mean(&Sample::currentScenes),    mean(&Sample::currentPost), mean(&Sample::comparisonScenes),
                   mean(&Sample::comparisonPost),   mean(&Sample::frame),
                   seconds > 0.0 ? double(frameEnds.size() - 1) / seconds : -1.0};
}

std::string FrameCostMeter::lineFor(bool timerQueries, bool split, const Figures& f)
{
    // Negative means no measurement and prints as two dashes; 2.54 prints as 2.5.
    auto figure = [](double value) { return value >= 0.0 ? formatString("%.1f", value) : std::string("--"); };
    const std::string rate = figure(f.framesPerSecond) + " fps";
    if (!timerQueries)
        return "GPU times need timer queries (GL_ARB_timer_query), which this driver lacks; " + rate;
    if (!split)
        return "GPU ms: scenes " + figure(f.currentScenes) + ", post-process " + figure(f.currentPost) + ", frame " +
               figure(f.frame) + "; " + rate;
    return "GPU ms, left: scenes " + figure(f.currentScenes) + ", post " + figure(f.currentPost) +
           "; right: scenes " + figure(f.comparisonScenes) + ", post " + figure(f.comparisonPost) + "; frame " +
           figure(f.frame) + "; " + rate;
}
