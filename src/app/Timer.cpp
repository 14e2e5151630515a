#include "app/Timer.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <stdexcept>

#include <GL/glu.h>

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

void reportFailedCheck(const std::string& report)
{
    // The log is opened and closed per report, so it only ever holds the last one.
    if (FILE* log = std::fopen("error.log", "w")) {
        std::fwrite(report.data(), 1, report.size(), log);
        std::fclose(log);
    }
    std::cerr << report << std::flush;
    throw RuntimeCheckFailure(report);
}

int runReportingFailures(const std::function<int()>& body)
{
    try {
        try {
            return body();
        } catch (const RuntimeCheckFailure&) {
            throw;
        } catch (const std::exception& error) {
            RUNTIME_ASSERT(false, "Unexpected exception: " << error.what());
        } catch (...) {
            RUNTIME_ASSERT(false, "Unexpected exception of unknown type");
        }
    } catch (...) {
        // Reported above, unless even composing the report failed.
    }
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
