#include "app/Timer.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <stdexcept>

#include <GL/glu.h>

#include "app/Activity.h"
#include "app/OutputFile.h"

double Timer::microsecondsPerTick = -1.0;

std::string sourceBaseName(const char* path)
{
    std::string name(path);
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string conditionCheckReport(const char* sourceFile, int line, const char* conditionText,
                                 const std::string& message)
{
    std::ostringstream report;
    report << "Runtime assertion failed in " << sourceBaseName(sourceFile) << " on line " << line
           << "\n# Check: " << conditionText << "\n# Message: " << message << "\n";
    return report.str();
}

std::string glCheckReport(const char* sourceFile, int line, GLenum error, const std::string& message)
{
    const GLubyte* description = gluErrorString(error);
    std::ostringstream report;
    report << "Runtime GL assertion failed in " << sourceBaseName(sourceFile) << " on line " << line
           << "\n# OpenGL error string: ";
    if (description)
        report << reinterpret_cast<const char*>(description);
    else
        report << "unknown GL error 0x" << std::hex << error << std::dec;
    report << "\n# Message: " << message << "\n";
    return report.str();
}

// " while drawing a frame", or nothing when no activity is named.
static std::string whileDoing()
{
    const std::string activity = currentActivity();
    return activity.empty() ? std::string() : " while " + activity;
}

void reportFailedCheck(const std::string& report)
{
    // Standard error first: nothing in the working directory can hold it up.
    std::cerr << report << std::flush;
    // The log holds only the last report. It replaces only a regular file: a FIFO would hang
    // the report, a symbolic link would have it overwrite another file. It is written as a new
    // file, so a hard link to the old one keeps what it held.
    std::string reason;
    if (!writeOutputFile("error.log", report, reason))
        std::cerr << "The report could not be written to error.log: " << reason << ".\n" << std::flush;
    throw RuntimeCheckFailure(report);
}

int runReportingFailures(const std::function<int()>& body)
{
    // A file size limit then fails the write that exceeds it, which reports
    // it like a full disk, instead of killing the process mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    const int depth = activityDepth();
    try {
        try {
            return body();
        } catch (const RuntimeCheckFailure&) {
            throw;
        } catch (const std::exception& error) {
            RUNTIME_ASSERT(false, "Unexpected exception" << whileDoing() << ": " << error.what());
        } catch (...) {
            RUNTIME_ASSERT(false, "Unexpected exception of unknown type" << whileDoing());
        }
    } catch (...) {
        // Reported above, unless even composing the report failed.
    }
    forgetActivitiesBeyond(depth);
    return 1;
}

// The monotonic clock stands in for a high-resolution performance counter:
// its ticks are nanoseconds, so the frequency is fixed once the clock exists.
static bool queryCounterFrequency(int64_t* frequency)
{
    timespec resolution;
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
        return false;
    *frequency = 1000000000;
    return true;
}

static int64_t queryCounter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

Timer::Timer() : startCount(0), running(false)
{
    if (microsecondsPerTick < 0.0) {
        int64_t frequency = 0;
        RUNTIME_ASSERT(queryCounterFrequency(&frequency) != 0,
                       "Could not get HPC frequency (not supported?).");
        microsecondsPerTick = 1000000.0 / double(frequency);
    }
    restart();
}

void Timer::restart()
{
    running = true;
    startCount = queryCounter();
}

void Timer::stop()
{
    running = false;
}

double Timer::elapsedMicroseconds() const
{
    return double(queryCounter() - startCount) * microsecondsPerTick;
}
