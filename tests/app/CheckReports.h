// Helpers for tests of runtime-check reports: run code that must fail a check
// and collect the report from all three places it goes (the exception, standard
// error and error.log), and build the expected report of a check written in a
// project source file, whose line is looked up in that file.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/GLTestContext.h"

namespace check_reports {

struct FailedCheck {
    bool thrown = false;
    std::string what;
    std::string standardError;
    std::string errorLog;
};

// Runs action, which must throw the runtime error of a failed check.
template <class Action>
FailedCheck runFailingCheck(Action&& action)
{
    FailedCheck failed;
    std::filesystem::remove("error.log");
    testing::internal::CaptureStderr();
    try {
        action();
    } catch (const std::runtime_error& error) {
        failed.thrown = true;
        failed.what = error.what();
    }
    failed.standardError = testing::internal::GetCapturedStderr();
    failed.errorLog = testing_support::readWholeFile("error.log");
    EXPECT_TRUE(failed.thrown) << "no runtime check failed";
    return failed;
}

// The report must be the same text in all three places.
inline void expectReportEverywhere(const FailedCheck& failed, const std::string& report)
{
    EXPECT_EQ(failed.what, report);
    EXPECT_EQ(failed.standardError, report);
    EXPECT_EQ(failed.errorLog, report);
}

// Line (1-based) of the first line of src/<sourcePath> holding snippet; the
// check macro starts on that line, which is the line its report names.
inline int lineOfCheck(const std::string& sourcePath, const std::string& snippet)
{
    const std::filesystem::path sourceRoot =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "src";
    std::ifstream source(sourceRoot / sourcePath);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
        if (line.find(snippet) != std::string::npos && line.find("RUNTIME_") != std::string::npos)
            return number;
    ADD_FAILURE() << "no check holding \"" << snippet << "\" in " << sourcePath;
    return -1;
}

inline std::string conditionReport(const std::string& source, int line, const std::string& condition,
                                   const std::string& message)
{
    return "Runtime assertion failed in " + source + " on line " + std::to_string(line) + "\n# Check: " +
           condition + "\n# Message: " + message + "\n";
}

// The report of a check of the one data-file reader (app/DataFile.cpp).
inline std::string dataFileReport(const std::string& condition, const std::string& message)
{
    return conditionReport("DataFile", lineOfCheck("app/DataFile.cpp", condition), condition, message);
}

inline std::string glReport(const std::string& source, int line, const std::string& errorText,
                            const std::string& message)
{
    return "Runtime GL assertion failed in " + source + " on line " + std::to_string(line) +
           "\n# OpenGL error string: " + errorText + "\n# Message: " + message + "\n";
}

}  // namespace check_reports
