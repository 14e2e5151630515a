#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "app/stuff.h"
#include "support/GLTestContext.h"

using check_reports::conditionReport;
using check_reports::expectReportEverywhere;
using check_reports::lineOfCheck;
using check_reports::runFailingCheck;

TEST(FileHelpers, fileSizeOfAMissingFileFailsWithTheStatMessage)
{
    const auto failed = runFailingCheck([] { fileSize("shaders/missing.glsl"); });
    expectReportEverywhere(
        failed, conditionReport("stuff", lineOfCheck("app/stuff.cpp", "stat(name, &fileStats) == 0"),
                                "stat(name, &fileStats) == 0",
                                "Could not 'stat' shader file \"shaders/missing.glsl\" to determine its size."));
}

TEST(FileHelpers, readFileOfAMissingFileFailsWithTheOpenMessage)
{
    std::vector<char> buffer(16);
    const auto failed = runFailingCheck([&] { readFile("no/such/file.txt", buffer.data()); });
    expectReportEverywhere(failed, conditionReport("stuff", lineOfCheck("app/stuff.cpp", "file != NULL"),
                                                   "file != NULL", "Could not open file \"no/such/file.txt\"."));
}

TEST(FileHelpers, readFileEndsTheBytesWithAZeroAndTouchesNothingBehindIt)
{
    const std::string bytes = "void main()\n{\n}\n";
    testing_support::writeWholeFile("some.glsl", bytes);
    ASSERT_EQ(fileSize("some.glsl"), int(bytes.size()));

    std::vector<char> buffer(bytes.size() + 4, '#');
    readFile("some.glsl", buffer.data());
    EXPECT_EQ(std::string(buffer.data()), bytes);
    EXPECT_EQ(buffer[bytes.size() + 1], '#');
}

TEST(FileHelpers, readFileOfAnEmptyFileLeavesOnlyTheZeroByte)
{
    testing_support::writeWholeFile("empty.glsl", "");
    ASSERT_EQ(fileSize("empty.glsl"), 0);

    char buffer[3] = {'#', '#', '#'};
    readFile("empty.glsl", buffer);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
}

TEST(FileHelpers, formatStringAppliesPrintfConversions)
{
    EXPECT_EQ(formatString("MSAA: %d samples", 4), "MSAA: 4 samples");
    EXPECT_EQ(formatString("scale %3.2f x %3.2f", 0.5, 2.0), "scale 0.50 x 2.00");
    EXPECT_EQ(formatString("%s - %s", "FXAA", "on"), "FXAA - on");
    EXPECT_EQ(formatString("100%%"), "100%");
    EXPECT_EQ(formatString("%s", ""), "");
}

TEST(FileHelpers, formatStringCutsTextsAtItsBufferSize)
{
    const std::string longText(20000, 'a');
    EXPECT_EQ(formatString("%s", longText.c_str()), std::string(16383, 'a'));
}
