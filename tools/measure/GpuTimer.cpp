/*
 * Measures GL time with one query object per timer, and reduces repeated readings to a median.
 */
#include "GpuTimer.h"

#include <algorithm>

#include "app/Timer.h"

GpuTimer::GpuTimer() : query(0)
{
    RUNTIME_ASSERT(GLEW_ARB_timer_query || GLEW_VERSION_3_3, "Timer queries (GL_ARB_timer_query) are not available");
    glGenQueries(1, &query);
}

GpuTimer::~GpuTimer()
{
    if (query)
        glDeleteQueries(1, &query);
}

// GL allows one active GL_TIME_ELAPSED query at a time, so two timers must not nest or overlap.
void GpuTimer::begin() { glBeginQuery(GL_TIME_ELAPSED, query); }

void GpuTimer::end() { glEndQuery(GL_TIME_ELAPSED); }

double GpuTimer::milliseconds()
{
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
    RUNTIME_GL_ASSERT("Reading a timer query failed");
    return double(nanoseconds) / 1.0e6;
}

double median(std::vector<double> values)
{
    RUNTIME_ASSERT(!values.empty(), "Median of no values");
    // The vector came by value, so sorting leaves the caller's order alone. {4, 1, 3, 2} gives (2
    // + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}
