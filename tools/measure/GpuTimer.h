// GL-side cost of a stretch of GL calls: a GL_TIME_ELAPSED query around them.
// Reading the result waits until the GL has finished those calls.
#pragma once

#include <vector>

#include <GL/glew.h>

class GpuTimer {
public:
    GpuTimer();
    ~GpuTimer();
    GpuTimer(const GpuTimer&) = delete;
    GpuTimer& operator=(const GpuTimer&) = delete;

    void begin();
    void end();
    double milliseconds();

    GLuint query;
};

// Untimed frames before the timed ones, so that no shader is still being
// compiled by the driver when the clock runs.
const int untimedFrames = 3;

// Median of the values; the mean of the middle two for an even count.
double median(std::vector<double> values);
