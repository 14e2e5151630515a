// Every test process: its own staged working directory and a hidden GL window.
#include <gtest/gtest.h>

#include "support/GLTestContext.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest discovery) needs neither a display nor files.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    testing_support::stageWorkingDirectory();
    testing_support::openHiddenWindow();
    const int result = RUN_ALL_TESTS();
    // No glfwTerminate: the GL driver stays loaded so that leak reports
    // can name (and suppress) its allocations by library.
    testing_support::removeWorkingDirectory();
    return result;
}
