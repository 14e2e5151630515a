// Every test process: its own staged working directory, its own X server and
// a hidden GL window on it. A server shared by parallel tests resets whenever
// none of them happens to be connected, refusing whoever connects then; one
// per process is connected to from start to end.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/GLTestContext.h"
#include "support/XServer.h"

// In sanitizer builds, programs the tests start (the viewer, jaglens-measure)
// run without leak checking: they end through glfwTerminate, which unloads the
// GL driver so that its lifetime allocations can no longer be told apart by
// library, and a failed check ends them with their objects allocated, by
// design. This process read its own options at start-up and keeps checking.
static void startChildrenWithoutLeakChecks()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string current = options ? options : "";
    setenv("ASAN_OPTIONS", (current + (current.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest discovery) needs neither a display nor files.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    startChildrenWithoutLeakChecks();
    testing_support::stageWorkingDirectory();
    std::unique_ptr<testing_support::XServer> server;
    try {
        server = std::make_unique<testing_support::XServer>();
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "The tests' X server could not be started: %s\n", failure.what());
        testing_support::removeWorkingDirectory();
        return 2;
    }
    // The programs the tests start (the viewer, jaglens-measure, xdotool) use it too.
    setenv("DISPLAY", server->display().c_str(), 1);
    testing_support::openHiddenWindow();
    const int result = RUN_ALL_TESTS();
    // No glfwTerminate: the GL driver stays loaded so that leak reports
    // can name (and suppress) its allocations by library. Its connection
    // breaks with the server; nothing uses it after this.
    server->stop();
    testing_support::removeWorkingDirectory();
    return result;
}
