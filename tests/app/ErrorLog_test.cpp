// The report path of the real programs, the viewer and jaglens-measure, when
// error.log is not a file they may write: the report reaches standard error
// first and whole, standard error then says why the log could not be
// written, nothing hangs, and nothing the log's name points to is changed.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/CheckReports.h"
#include "app/ViewerProcess.h"
#include "support/GLTestContext.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

enum class Program { viewer, measure };

struct HostileLog {
    std::string name;
    Program program;
    // Makes error.log (and whatever it points to) in the program's directory.
    std::function<void(const std::string& directory)> make;
    // Goes before the program on its command line.
    std::vector<std::string> wrapper;
    const char* reason;
};

void PrintTo(const HostileLog& c, std::ostream* out) { *out << c.name; }

const char* const precious = "a file that a symbolic link named error.log points to\n";

void fifo(const std::string& d) { ASSERT_EQ(mkfifo((d + "/error.log").c_str(), 0644), 0); }
void linkToAFile(const std::string& d)
{
    testing_support::writeWholeFile(d + "/precious.txt", precious);
    fs::create_symlink("precious.txt", d + "/error.log");
}
void linkToNothing(const std::string& d) { fs::create_symlink("created-by-the-report.txt", d + "/error.log"); }
void directory(const std::string& d) { fs::create_directory(d + "/error.log"); }
void nothing(const std::string&) {}

// A file size limit of 0 bytes: every write to a file fails. Standard error
// goes through a pipe, which the limit does not hold, to the test's file.
const std::vector<std::string> noFileSize = {
    "bash", "-c", "set -o pipefail; prlimit --fsize=0 \"$@\" 2>&1 >/dev/null | cat >&2", "bash"};
// The working directory replaced by a full file system of its own (a private
// tmpfs, filled up): the program finds empty shaders/ and textures/ and an
// empty font.ttf, so none of its files, and no byte fits.
const std::vector<std::string> fullDisk = {
    "unshare", "-m", "sh", "-c",
    "mount -t tmpfs -o size=64k jaglens-full \"$PWD\" && cd \"$PWD\" && mkdir shaders textures && touch font.ttf &&"
    " { cat /dev/zero > filler; } 2>/dev/null; exec \"$@\"",
    "sh"};

bool privateMountsWork()
{
    return std::system("unshare -m sh -c 'mount -t tmpfs tmpfs /mnt' >/dev/null 2>&1") == 0;
}

std::vector<HostileLog> hostileLogs()
{
    std::vector<HostileLog> cases;
    for (Program program : {Program::viewer, Program::measure}) {
        const std::string prefix = program == Program::viewer ? "viewer" : "measure";
        const std::vector<HostileLog> kinds = {
            {"FifoNobodyReads", program, fifo, {}, "it is a FIFO, not a regular file"},
            {"SymbolicLinkToAFile", program, linkToAFile, {}, "it is a symbolic link, which is not followed"},
            {"SymbolicLinkToNothing", program, linkToNothing, {}, "it is a symbolic link, which is not followed"},
            {"Directory", program, directory, {}, "Is a directory"},
            {"UnderAFileSizeLimit", program, nothing, noFileSize, "File too large"},
            {"OnAFullDisk", program, nothing, fullDisk, "No space left on device"},
        };
        for (HostileLog c : kinds) {
            c.name = prefix + c.name;
            cases.push_back(c);
        }
    }
    return cases;
}

class ProgramWithHostileErrorLog : public testing::TestWithParam<HostileLog> {};

}  // namespace

TEST_P(ProgramWithHostileErrorLog, reportsOnStandardErrorSaysWhyTheLogWasNotWrittenAndChangesNothing)
{
    const HostileLog& c = GetParam();
    if (c.wrapper == fullDisk && !privateMountsWork())
        GTEST_SKIP() << "no private mounts here: a full disk can't be made";
    const std::string directory = viewer_process::stageViewerDirectory();
    // The first file either program reads, missing: a failed check at start-up.
    fs::remove(directory + "/textures/grass.tga");
    c.make(directory);

    std::vector<std::string> commandLine = c.wrapper;
    if (c.program == Program::viewer) {
        commandLine.push_back(JAGLENS_BINARY);
    } else {
        for (const char* word : {"--run-dir", ".", "--configs", "none", "--frames", "2", "--out", "report"})
            commandLine.push_back(word);
        commandLine.insert(commandLine.end() - 8, viewer_process::measureBinary());
    }
    const int status = viewer_process::waitForExit(viewer_process::startProgram(directory, commandLine),
                                                   std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the program hung";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    const std::string standardError = testing_support::readWholeFile(directory + "/stderr.txt");
    const std::string logFailure = std::string("The report could not be written to error.log: ") + c.reason + ".\n";
    EXPECT_THAT(standardError, HasSubstr("\n# Message: Could not open image file \"textures/grass.tga\": No such file "
                                         "or directory.\n" +
                                         logFailure));
    EXPECT_THAT(standardError, testing::EndsWith(logFailure));
    // Nothing written where the name points, and no partial log left.
    EXPECT_FALSE(fs::exists(directory + "/created-by-the-report.txt"));
    if (fs::exists(directory + "/precious.txt")) {
        EXPECT_EQ(testing_support::readWholeFile(directory + "/precious.txt"), precious);
        EXPECT_TRUE(fs::is_symlink(directory + "/error.log"));
    }
    if (c.wrapper == noFileSize) {
        EXPECT_FALSE(fs::exists(directory + "/error.log")) << "an empty or partial log was left";
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, ProgramWithHostileErrorLog, testing::ValuesIn(hostileLogs()),
                         [](const testing::TestParamInfo<HostileLog>& info) { return info.param.name; });

namespace {

void PrintTo(Program program, std::ostream* out) { *out << (program == Program::viewer ? "viewer" : "measure"); }

class ProgramWithHardLinkedErrorLog : public testing::TestWithParam<Program> {};

}  // namespace

// error.log hard-linked to a file outside the working directory: the report
// goes to a fresh error.log, and the file behind the other name keeps what it held.
TEST_P(ProgramWithHardLinkedErrorLog, writesAFreshLogAndLeavesTheOtherNameAlone)
{
    const std::string directory = viewer_process::stageViewerDirectory();
    fs::remove(directory + "/textures/grass.tga");
    const std::string outside = fs::current_path().string() + "/outside.txt";
    testing_support::writeWholeFile(outside, precious);
    ASSERT_EQ(link(outside.c_str(), (directory + "/error.log").c_str()), 0);

    std::vector<std::string> commandLine = {JAGLENS_BINARY};
    if (GetParam() == Program::measure)
        commandLine = {viewer_process::measureBinary(), "--run-dir", ".", "--configs", "none", "--frames", "2",
                       "--out", "report"};
    const viewer_process::Ending ending = viewer_process::runToTheEnd(
        directory, viewer_process::startProgram(directory, commandLine), std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(ending.status));
    EXPECT_EQ(WEXITSTATUS(ending.status), 1);

    EXPECT_EQ(testing_support::readWholeFile(outside), precious);
    EXPECT_THAT(ending.errorLog, HasSubstr("Could not open image file \"textures/grass.tga\""));
    struct stat log;
    ASSERT_EQ(stat((directory + "/error.log").c_str(), &log), 0);
    EXPECT_EQ(log.st_nlink, 1u);
    for (const auto& entry : fs::directory_iterator(directory))
        EXPECT_EQ(entry.path().filename().string().find(".error.log"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramWithHardLinkedErrorLog, testing::Values(Program::viewer, Program::measure),
                         [](const testing::TestParamInfo<Program>& info) {
                             return std::string(info.param == Program::viewer ? "viewer" : "measure");
                         });
