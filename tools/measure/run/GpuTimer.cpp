/*
 * Measures elapsed GL time with one query object, created in the constructor and read back in
 * milliseconds after begin() and end().
 */
#include "measure/run/GpuTimer.h"

#include <cmath>
#include <cstdlib>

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

void GpuTimer::begin() { glBeginQuery(GL_TIME_ELAPSED, query); }

void GpuTimer::end() { glEndQuery(GL_TIME_ELAPSED); }

double GpuTimer::milliseconds()
{
    // 64 bits wide, since a count of nanoseconds overflows 32 bits after about 4.3 seconds.
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
    RUNTIME_GL_ASSERT("Reading a timer query failed");
    return double(nanoseconds) / 1.0e6;
}

double loadAverage()
{
    double load = 0.0;
    // getloadavg returns how many averages it filled in, or -1.
    return getloadavg(&load, 1) == 1 ? load : std::nan("");
}
