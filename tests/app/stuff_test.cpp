/*
 * Checks the file helpers of app/stuff.h, sizing a file, reading it into a caller's buffer and
 * formatting text, at their edges and on files that can't be used. Callers ask fileSize first,
 * allocate one byte more than it says and pass the same size to readFile, which adds a zero byte;
 * several tests follow that order or break it on purpose. Failing calls go through
 * runFailingCheck, and the outcome is compared with a complete expected report. The files have
 * relative names, so the tests work in the current directory and expect names such as data.glsl to
 * be free.
 */
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "app/stuff.h"
#include "support/GLTestContext.h"

using check_reports::conditionReport;
using check_reports::expectReportEverywhere;
using check_reports::lineOfCheck;
using check_reports::runFailingCheck;

namespace fs = std::filesystem;

namespace {

// A file in the place of "data.glsl" and the report fileSize gives for it.
struct HostileSize {
    const char* name;
    // A plain function pointer, so the lambdas in the list can't capture anything; each creates
    // data.glsl in the current directory.
    void (*make)();
    // The source text of the check that must fail. It serves twice, to look up the line in
    // app/stuff.cpp and as the condition quoted in the report, so it has to match the source
    // exactly.
    const char* condition;
    std::string message;
};

void PrintTo(const HostileSize& c, std::ostream* out) { *out << c.name; }

// Sparse: the size is there, the bytes are not.
void sparseFileOf(off_t size)
{
    // truncate does not create files, so an empty one is written first.
    testing_support::writeWholeFile("data.glsl", "");
    ASSERT_EQ(truncate("data.glsl", size), 0);
}

class FileSizeOfHostileFile : public testing::TestWithParam<HostileSize> {};

}  // namespace

TEST_P(FileSizeOfHostileFile, failsWithAReportNamingTheFileAndTheReason)
{
    GetParam().make();
    const auto failed = runFailingCheck([] { fileSize("data.glsl"); });
    expectReportEverywhere(failed, conditionReport("stuff", lineOfCheck("app/stuff.cpp", GetParam().condition),
                                                   GetParam().condition, GetParam().message));
}

// The sizes surround the int range. 2 GiB is 2147483648, one more than INT_MAX. 4 GiB less one is
// 4294967295, which cut to a 32-bit int would be -1, and 4 GiB + 10 would become 10. The last
// would look like a small valid file, so the check has to see the full size.
INSTANTIATE_TEST_SUITE_P(
    Files, FileSizeOfHostileFile,
    testing::Values(
        HostileSize{"missing", [] {}, "stat(name, &fileStats) == 0",
                    "Could not 'stat' shader file \"data.glsl\" to determine its size: No such file or directory."},
        HostileSize{"inALoopOfLinks", [] { fs::create_symlink("data.glsl", "data.glsl"); },
                    "stat(name, &fileStats) == 0",
                    "Could not 'stat' shader file \"data.glsl\" to determine its size: Too many levels of symbolic "
                    "links."},
        HostileSize{"directory", [] { fs::create_directory("data.glsl"); }, "S_ISREG(fileStats.st_mode)",
                    "\"data.glsl\" is a directory, not a regular file."},
        HostileSize{"fifo", [] { ASSERT_EQ(mkfifo("data.glsl", 0644), 0); }, "S_ISREG(fileStats.st_mode)",
                    "\"data.glsl\" is a FIFO, not a regular file."},
        HostileSize{"twoGiB", [] { sparseFileOf(off_t(2) << 30); }, "fileStats.st_size <= INT_MAX",
                    "File \"data.glsl\" holds 2147483648 bytes; files over 2147483647 bytes are not read."},
        HostileSize{"fourGiBLessOne", [] { sparseFileOf((off_t(4) << 30) - 1); }, "fileStats.st_size <= INT_MAX",
                    "File \"data.glsl\" holds 4294967295 bytes; files over 2147483647 bytes are not read."},
        HostileSize{"fourGiBAndTen", [] { sparseFileOf((off_t(4) << 30) + 10); }, "fileStats.st_size <= INT_MAX",
                    "File \"data.glsl\" holds 4294967306 bytes; files over 2147483647 bytes are not read."}),
    [](const testing::TestParamInfo<HostileSize>& info) { return std::string(info.param.name); });

TEST(FileHelpers, readFileOfAMissingFileFailsWithTheOpenMessageAndTheReason)
{
    // Room for the 15 bytes asked for and the zero byte after them.
    std::vector<char> buffer(16);
    const auto failed = runFailingCheck([&] { readFile("no/such/file.txt", buffer.data(), 15); });
    expectReportEverywhere(failed, conditionReport("stuff", lineOfCheck("app/stuff.cpp", "file != NULL"),
                                                   "file != NULL",
                                                   "Could not open file \"no/such/file.txt\": No such file or "
                                                   "directory."));
}

TEST(FileHelpers, readFileRefusesWhatIsNotARegularFileBeforeReadingIt)
{
    // A FIFO without a writer would block an ordinary open for ever.
    ASSERT_EQ(mkfifo("pipe.glsl", 0644), 0);
    fs::create_directory("folder.glsl");
    // Both kinds must be refused by the same check, so the expected reports differ only in the
    // path and in the words for the kind.
    const struct {
        const char* path;
        const char* kind;
    } cases[] = {{"pipe.glsl", "a FIFO"}, {"folder.glsl", "a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled with a marker, so the comparison after the call shows that the refusal left the
        // buffer alone.
        std::vector<char> buffer(16, '#');
        const auto failed = runFailingCheck([&] { readFile(c.path, buffer.data(), 15); });
        expectReportEverywhere(failed, check_reports::dataFileReport("findSize(bytes, reason)",
                                                                     std::string("\"") + c.path + "\" is " + c.kind +
                                                                         ", not a regular file."));
        EXPECT_EQ(buffer, std::vector<char>(16, '#'));
    }
}

namespace {

// A shader that an editor rewrites between the size query and the read.
struct ChangingFile {
    // The three texts are the test's name, the content that replaces the original between the two
    // calls, and the expected message.
    const char* name;
    const char* rewrittenAs;
    const char* message;
};

void PrintTo(const ChangingFile& c, std::ostream* out) { *out << c.name; }

class FileChangedWhileRead : public testing::TestWithParam<ChangingFile> {};

}  // namespace

TEST_P(FileChangedWhileRead, failsWithoutWritingPastTheBufferItsSizeQuerySized)
{
    // This content is 15 bytes long with its line break, the number that both expected messages
    // repeat.
    testing_support::writeWholeFile("changing.glsl", "void main() {}\n");
    const int size = fileSize("changing.glsl");
    testing_support::writeWholeFile("changing.glsl", GetParam().rewrittenAs);

    // Exactly the size the query gave plus the zero byte: the sanitizers see any write behind it.
    std::vector<char> buffer(size_t(size) + 1);
    // Passes the size from before the rewrite, as a caller would that can't know of the change.
    const auto failed = runFailingCheck([&] { readFile("changing.glsl", buffer.data(), size); });
    expectReportEverywhere(failed, check_reports::dataFileReport("readExactly(buffer, bytes, reason)", GetParam().message));
}

// The longer text must be noticed without being stored, as the buffer has no room past 15 bytes
// and the zero. The shorter one, "void", gives out after 4 of the 15 bytes, and a partial read
// must count as a failure too.
INSTANTIATE_TEST_SUITE_P(
    Changes, FileChangedWhileRead,
    testing::Values(ChangingFile{"grown", "void main() {}\n// and an editor saved more meanwhile\n",
                                 "File \"changing.glsl\" grew beyond its 15 bytes while it was read."},
                    ChangingFile{"shrunk", "void",
                                 "File \"changing.glsl\" ended after 4 of its 15 bytes: it changed while it was "
                                 "read."}),
    [](const testing::TestParamInfo<ChangingFile>& info) { return std::string(info.param.name); });

TEST(FileHelpers, readFileEndsTheBytesWithAZeroAndTouchesNothingBehindIt)
{
    const std::string bytes = "void main()\n{\n}\n";
    testing_support::writeWholeFile("some.glsl", bytes);
    ASSERT_EQ(fileSize("some.glsl"), int(bytes.size()));

    // The text has 16 bytes and the buffer 20, so index 16 is for the zero byte and 17 to 19 must
    // keep their marker.
    std::vector<char> buffer(bytes.size() + 4, '#');
    readFile("some.glsl", buffer.data(), int(bytes.size()));
    // Building a string from a pointer stops at the first zero, so equality proves both the bytes
    // and the zero right behind them.
    EXPECT_EQ(std::string(buffer.data()), bytes);
    EXPECT_EQ(buffer[bytes.size() + 1], '#');
}

TEST(FileHelpers, readFileOfAnEmptyFileLeavesOnlyTheZeroByte)
{
    testing_support::writeWholeFile("empty.glsl", "");
    ASSERT_EQ(fileSize("empty.glsl"), 0);

    // A size of 0 is valid: the zero byte goes to index 0, and index 1 shows that nothing more was
    // written.
    char buffer[3] = {'#', '#', '#'};
    readFile("empty.glsl", buffer, 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
}

TEST(FileHelpers, formatStringAppliesPrintfConversions)
{
    EXPECT_EQ(formatString("MSAA: %d samples", 4), "MSAA: 4 samples");
    // The 3 in the conversion is a minimum width, and "0.50" already has four characters, so no
    // padding appears.
    EXPECT_EQ(formatString("scale %3.2f x %3.2f", 0.5, 2.0), "scale 0.50 x 2.00");
    EXPECT_EQ(formatString("%s - %s", "FXAA", "on"), "FXAA - on");
    EXPECT_EQ(formatString("100%%"), "100%");
    EXPECT_EQ(formatString("%s", ""), "");
}

TEST(FileHelpers, formatStringCutsTextsAtItsBufferSize)
{
    // Longer than the helper's limit, so the end is cut off silently: 16383 characters remain,
    // which with the closing zero makes 16384.
    const std::string longText(20000, 'a');
    EXPECT_EQ(formatString("%s", longText.c_str()), std::string(16383, 'a'));
}
