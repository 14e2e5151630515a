#include "tools/MeasureRun.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/GLTestContext.h"

namespace fs = std::filesystem;

namespace measure_test {

std::string measureBinary()
{
    return (fs::path(JAGLENS_BINARY).parent_path() / "tools" / "jaglens-measure").string();
}

ToolRun runMeasure(const std::string& arguments, const std::string& wrapper)
{
    const std::string binary = measureBinary();
    EXPECT_TRUE(fs::exists(binary)) << binary << " is not built";
    const fs::path directory = testing_support::workingDirectory();
    const std::string command = wrapper + " '" + binary + "' " + arguments + " > '" +
                                (directory / "stdout.txt").string() + "' 2> '" + (directory / "stderr.txt").string() +
                                "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing_support::readWholeFile((directory / "stdout.txt").string());
    run.err = testing_support::readWholeFile((directory / "stderr.txt").string());
    return run;
}

ToolRun runQuickMeasurement(const std::string& configurations, const std::string& moreArguments,
                            const std::string& wrapper)
{
    return runMeasure("--run-dir '" + testing_support::workingDirectory() + "' --configs " + configurations +
                          " --frames 3 --timing-frames 3 " + moreArguments,
                      wrapper);
}

}  // namespace measure_test
