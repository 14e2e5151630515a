// GL-side cost of a stretch of GL calls: a GL_TIME_ELAPSED query around them.
// Reading the result waits until the GL has finished those calls. Beside it,
// what every timing shares: the untimed frames first, and the machine's load.
#pragma once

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

// The machine's load average over the last minute, for the conditions a
// cost was timed under; NaN where the system gives none.
double loadAverage();
