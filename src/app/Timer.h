// Runtime checks and the microsecond timer.
//
// A runtime check is the program's one way to fail. A failed check writes one
// report to standard error and then to "error.log" (replaced; never a FIFO, a
// device or the file a symbolic link points to), then throws
// RuntimeCheckFailure (a std::runtime_error) carrying the same text. When the
// log can't be written, standard error says so and why. Two forms:
//
//   RUNTIME_ASSERT(condition, message << pieces ...);
//   RUNTIME_GL_ASSERT(message << pieces ...);
//
// The message is a chain of values streamed one after another, so it can
// carry file names and numbers. The GL form reads glGetError once and reports
// the GLU description of that one code.
//
// Timer is a stopwatch on the monotonic clock, reading elapsed microseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <GL/glew.h>

// Reports name the source of a check by its base name. A file that belongs to
// a larger module (the frame of GLManager, a chain of AAManager) names that
// module instead by defining RUNTIME_CHECK_SOURCE before its first include.
#ifndef RUNTIME_CHECK_SOURCE
#define RUNTIME_CHECK_SOURCE __FILE__
#endif

// Base name of a source path: no directory, no extension ("src/app/main.cpp" -> "main").
std::string sourceBaseName(const char* path);

// What a failed check throws, once its report is written.
class RuntimeCheckFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the report to standard error and error.log, then throws.
[[noreturn]] void reportFailedCheck(const std::string& report);

// Runs a program's body and returns its exit status. Whatever it throws ends
// in a runtime-check report (a failed check has written its own already),
// which names the activity it was thrown in (app/Activity.h), and status 1,
// so no failure ends in an abort or without a word. SIGXFSZ is ignored from
// here on, so that a file size limit fails a write instead of killing the
// process: every program runs its body through this.
int runReportingFailures(const std::function<int()>& body);

std::string conditionCheckReport(const char* sourceFile, int line, const char* conditionText,
                                 const std::string& message);
std::string glCheckReport(const char* sourceFile, int line, GLenum error, const std::string& message);

#define RUNTIME_ASSERT(condition, message)                                                       \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::ostringstream runtimeCheckMessage_;                                             \
            runtimeCheckMessage_ << message;                                                     \
            reportFailedCheck(conditionCheckReport(RUNTIME_CHECK_SOURCE, __LINE__, #condition,     \
                                                   runtimeCheckMessage_.str()));                 \
        }                                                                                        \
    } while (0)

#define RUNTIME_GL_ASSERT(message)                                                               \
    do {                                                                                         \
        GLenum runtimeCheckError_ = glGetError();                                                \
        if (runtimeCheckError_ != GL_NO_ERROR) {                                                 \
            std::ostringstream runtimeCheckMessage_;                                             \
            runtimeCheckMessage_ << message;                                                     \
            reportFailedCheck(glCheckReport(RUNTIME_CHECK_SOURCE, __LINE__, runtimeCheckError_,    \
                                            runtimeCheckMessage_.str()));                        \
        }                                                                                        \
    } while (0)

class Timer {
public:
    Timer();

    void restart();
    void stop();
    double elapsedMicroseconds() const;

    int64_t startCount;
    bool running;

    // Measured once per process by the first Timer; -1 until then.
    static double microsecondsPerTick;
};
