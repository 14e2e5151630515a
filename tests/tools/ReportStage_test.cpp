// A run's outputs appear whole or not at all: what a committed stage puts
// in place, what an abandoned one leaves (exactly what was there), and what
// it refuses to replace, without running the tool.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#include <gmock/gmock.h>

#include "measure/run/OutputPaths.h"
#include "measure/report/ReportStage.h"
#include "support/GLTestContext.h"
#include "tools/MeasureRun.h"

using measure_test::treeOf;
using testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// Sets just the options that place outputs and leaves the rest at their defaults. An empty
// intermediates directory puts the images under the report, as report/intermediates. Relative
// names depend on the current directory, so a test that changes it must do so before calling this.
OutputPaths pathsFor(const std::string& out, const std::string& csv = "", const std::string& intermediates = "")
{
    Options options;
    options.outDirectory = out;
    options.csvPath = csv;
    options.intermediatesDirectory = intermediates;
    OutputPaths paths;
    std::string error;
    EXPECT_TRUE(resolveOutputPaths(options, paths, error)) << error;
    return paths;
}

// Writes a small run into the stage: the page, the CSV, one crop and, given a name, an intermediate image.
void writeRun(const ReportStage& stage, const std::string& text, const std::string& intermediate = "")
{
    // Everything goes to the staged paths. The final ones are left alone, so whatever turns up
    // there was put there by commit().
    testing_support::writeWholeFile(stage.staged.page, "page " + text);
    testing_support::writeWholeFile(stage.staged.csv, "csv " + text);
    fs::create_directories(fs::path(stage.staged.crops) / "shader");
    // The text is also the file's name, so two runs leave differently named crops and a test can
    // see whether the older one was removed.
    testing_support::writeWholeFile(stage.staged.crops + "/shader/" + text + ".png", text);
    if (!intermediate.empty())
        testing_support::writeWholeFile(stage.staged.intermediates + "/" + intermediate, text);
}

// The failed check's message, or "" when nothing failed.
std::string refusal(const std::function<void()>& body)
{
    // Other exceptions pass through and fail the test. The "" for no failure can't contain any
    // case's reason, so a stage that refuses nothing fails its case as well.
    try {
        body();
    } catch (const RuntimeCheckFailure& failure) {
        return failure.what();
    }
    return "";
}

TEST(ReportStage, aCommittedRunIsInPlaceWithItsListAndNothingOfTheStageIsLeft)
{
    // The report, the CSV and the images go to three different directories, none of them made
    // beforehand, so each has to be created and filled separately.
    const OutputPaths paths = pathsFor("new/report", "elsewhere/figures.csv", "elsewhere/images");
    {
        // The braces end the stage's life before the checks, so they see what is left after its
        // destructor has run.
        ReportStage stage(paths);
        EXPECT_FALSE(fs::exists(paths.page));
        writeRun(stage, "first", "smaa-edges.png");
        EXPECT_FALSE(fs::exists(paths.page)) << "the page showed before the run was complete";
        // Each pair becomes a line of the list, here "run scenes", after the heading.
        stage.commit({{"run", "scenes"}});
    }
    EXPECT_EQ(testing_support::readWholeFile(paths.page), "page first");
    EXPECT_EQ(testing_support::readWholeFile("elsewhere/figures.csv"), "csv first");
    EXPECT_EQ(testing_support::readWholeFile("elsewhere/images/smaa-edges.png"), "first");
    // Directories come before files, and the list names itself. The CSV and the images are absent
    // because they lie outside the report.
    EXPECT_EQ(testing_support::readWholeFile("new/report/measure-run.txt"),
              "jaglens-measure report\nrun scenes\ndirectory crops\ndirectory crops/shader\n"
              "file crops/shader/first.png\nfile index.html\nfile measure-run.txt\n");
    // Images kept elsewhere have a list of their own, by which a later run can recognise them.
    EXPECT_THAT(testing_support::readWholeFile("elsewhere/images/measure-run.txt"),
                HasSubstr("jaglens-measure intermediates\nrun scenes\nfile smaa-edges.png\nfile measure-run.txt\n"));
    for (const char* directory : {"new/report", "elsewhere", "elsewhere/images"})
        for (const fs::directory_entry& entry : fs::directory_iterator(directory))
            EXPECT_THAT(entry.path().string(), testing::Not(HasSubstr("jaglens-measure-partial")));
}

TEST(ReportStage, anAbandonedRunLeavesExactlyWhatWasThereAndRemovesTheDirectoriesItMade)
{
    // A first run, a file of the user's beside it and a CSV elsewhere.
    const OutputPaths paths = pathsFor("report", "figures.csv");
    {
        ReportStage stage(paths);
        writeRun(stage, "first");
        stage.commit({});
    }
    testing_support::writeWholeFile("report/notes.txt", "mine");
    const std::map<std::string, std::string> before = treeOf("report");
    {
        // No commit() here: leaving the braces is what abandons the run, as an exception in the
        // middle of one would.
        ReportStage stage(paths);
        writeRun(stage, "second");
    }
    // The snapshot covers contents as well as names and includes the user's notes.txt.
    EXPECT_EQ(treeOf("report"), before);
    EXPECT_EQ(testing_support::readWholeFile("figures.csv"), "csv first");
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        EXPECT_THAT(entry.path().string(), testing::Not(HasSubstr("jaglens-measure-partial")));

    // A first run that fails leaves not even the directories it made.
    {
        // None of the three levels exists yet. The stage makes them to have somewhere to write, so
        // it must also take them away, and looking for "a" covers all three.
        ReportStage stage(pathsFor("a/b/c"));
        writeRun(stage, "never");
    }
    EXPECT_FALSE(fs::exists("a"));
}

TEST(ReportStage, theNextRunReplacesTheEarlierOnesFilesRemovesTheRestAndKeepsTheUsers)
{
    const OutputPaths paths = pathsFor("report");
    {
        ReportStage stage(paths);
        // Only the first run writes an intermediate image, so the second has one to remove without
        // a replacement.
        writeRun(stage, "first", "smaa-edges.png");
        stage.commit({});
    }
    testing_support::writeWholeFile("report/notes.txt", "mine");
    {
        ReportStage stage(paths);
        writeRun(stage, "second");
        stage.commit({});
    }
    EXPECT_EQ(testing_support::readWholeFile("report/index.html"), "page second");
    EXPECT_EQ(testing_support::readWholeFile("report/notes.txt"), "mine");
    // The first run's list names this crop and the second run did not write it again. notes.txt is
    // in no list and stays.
    EXPECT_FALSE(fs::exists("report/crops/shader/first.png"));
    EXPECT_TRUE(fs::exists("report/crops/shader/second.png"));
    EXPECT_FALSE(fs::exists("report/intermediates/smaa-edges.png"));
}

TEST(ReportStage, anAbandonedStageOfARunThatNoLongerRunsIsRemovedAndOneOfARunningRunIsNot)
{
    // pid 1 runs; a pid far above pid_max can't.
    fs::create_directories("report/.jaglens-measure-partial-1-AAAAAA");
    // The number after "partial-" is the pid of the run that made the stage. The crops directory
    // inside means that the removal has to take the contents along.
    fs::create_directories("report/.jaglens-measure-partial-99999999-BBBBBB/crops");
    {
        ReportStage stage(pathsFor("report"));
        writeRun(stage, "first");
        stage.commit({});
    }
    // A stage whose run is still going may yet be committed, so another run must leave it alone.
    EXPECT_TRUE(fs::exists("report/.jaglens-measure-partial-1-AAAAAA"));
    EXPECT_FALSE(fs::exists("report/.jaglens-measure-partial-99999999-BBBBBB"));
}

// A run holds its output directories until it is done: a second one into
// the same place is refused by name and changes nothing of the first's.
TEST(ReportStage, aSecondRunIntoADirectoryBeingWrittenIsRefusedByNameAndTheFirstCommitsWhole)
{
    const OutputPaths paths = pathsFor("report", "", "images");
    ReportStage first(paths);
    writeRun(first, "first", "smaa-edges.png");
    for (const OutputPaths& second : {paths, pathsFor("report", "", "other-images"), pathsFor("other", "", "images")})
        EXPECT_THAT(refusal([&] { ReportStage stage(second); }),
                    testing::ContainsRegex("Cannot write the (report|intermediates) into .*: another jaglens-measure "
                                           "run is writing it; wait for that run to end or give another directory"));
    fs::remove("error.log");
    first.commit({});
    EXPECT_EQ(testing_support::readWholeFile(paths.page), "page first");
    EXPECT_EQ(testing_support::readWholeFile("images/smaa-edges.png"), "first");
    // Once it is through, the next run takes the directory.
    ReportStage next(paths);
    writeRun(next, "next");
    next.commit({});
    EXPECT_EQ(testing_support::readWholeFile(paths.page), "page next");
}

// A run killed between carrying the user's entries into its stage and
// swapping it in leaves its stage beside the report; the next run gives
// back what the stage took and removes the rest.
TEST(ReportStage, whatAKilledRunCarriedIntoItsStageIsGivenBackByTheNext)
{
    const OutputPaths paths = pathsFor("report");
    {
        ReportStage stage(paths);
        writeRun(stage, "first");
        stage.commit({});
    }
    const std::map<std::string, std::string> earlier = treeOf("report");
    // The stage of a run that no longer runs: its own report, listed, and the user's directory it took.
    const std::string stage = ".report.jaglens-measure-partial-99999999-CCCCCC";
    fs::create_directories(stage + "/crops/shader");
    testing_support::writeWholeFile(stage + "/index.html", "page killed");
    testing_support::writeWholeFile(stage + "/measure-run.txt", "jaglens-measure report\nfile index.html\n"
                                                                "directory crops\nfile measure-run.txt\n");
    fs::create_directories(stage + "/mine");
    testing_support::writeWholeFile(stage + "/mine/notes.txt", "mine");
    {
        ReportStage next(paths);
        writeRun(next, "next");
        next.commit({});
    }
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_EQ(testing_support::readWholeFile("report/mine/notes.txt"), "mine");
    EXPECT_EQ(testing_support::readWholeFile("report/index.html"), "page next");
    EXPECT_NE(treeOf("report"), earlier);
}

// One set of outputs that a stage must refuse. The three paths go to pathsFor as they are, with ""
// for the default place.
struct Refusal {
    const char* name;
    const char* prepare;  // shell commands in the test's directory
    const char* out;
    const char* csv;
    const char* intermediates;
    const char* reason;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class ReportStageRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(ReportStageRefuses, whatItDidNotWriteAndChangesNothing)
{
    const std::string directory = std::string("refused-") + GetParam().name;
    fs::create_directory(directory);
    ASSERT_EQ(std::system(("cd '" + directory + "' && " + GetParam().prepare).c_str()), 0);
    // The stage works in this process, so a cd in the shell wouldn't move it. The current
    // directory belongs to the whole process and is set back at the end for the tests that follow.
    ASSERT_EQ(chdir(directory.c_str()), 0);
    const std::map<std::string, std::string> before = treeOf(".");
    const OutputPaths paths = pathsFor(GetParam().out, GetParam().csv, GetParam().intermediates);
    // The constructor itself refuses, before there is a stage to write into or commit.
    EXPECT_THAT(refusal([&] { ReportStage stage(paths); }), HasSubstr(GetParam().reason));
    fs::remove("error.log");  // the failed check's report
    EXPECT_EQ(treeOf("."), before);
    ASSERT_EQ(chdir(".."), 0);
}

// An earlier report's list of what it wrote: the crops directory and, given, a file.
#define LISTING(files) "printf 'jaglens-measure report\\ndirectory crops\\n" files "' > report/measure-run.txt"

// Being listed isn't enough: index.html and crops/a.png are both in their lists, but a link now
// stands in their place and is refused. An unlisted directory in the crops is refused even when it
// is empty. LISTING is joined to the string before it, and its doubled backslashes leave "\n" for
// printf to turn into line breaks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportStageRefuses,
    testing::Values(
        Refusal{"pageOfTheUsers", "mkdir report && touch report/index.html", "report", "", "",
                "report/index.html: jaglens-measure did not write it (measure-run.txt does not list it)"},
        Refusal{"listUnreadable", "mkdir report && echo garbage > report/measure-run.txt", "report", "", "",
                "report/measure-run.txt: jaglens-measure did not write it"},
        Refusal{"fileOfTheUsersInTheCrops", "mkdir -p report/crops && touch report/crops/b.png && " LISTING(""),
                "report", "", "", "it holds crops/b.png, which jaglens-measure did not write"},
        Refusal{"directoryOfTheUsersInTheCrops", "mkdir -p report/crops/mine && " LISTING(""), "report", "", "",
                "it holds crops/mine, which jaglens-measure did not write"},
        Refusal{"linkInPlaceOfAListedFile",
                "mkdir -p report/crops && touch elsewhere && ln -s ../elsewhere report/index.html && "
                LISTING("file index.html\\n"),
                "report", "", "",
                "index.html: it is a symbolic link, which is not followed, not what jaglens-measure wrote there"},
        Refusal{"linkInTheCrops",
                "mkdir -p report/crops && touch elsewhere && ln -s ../../elsewhere report/crops/a.png && "
                LISTING("file crops/a.png\\n"),
                "report", "", "", "it holds crops/a.png, which jaglens-measure did not write"},
        Refusal{"intermediatesNotEmpty", "mkdir images && touch images/x.png", "report", "", "images",
                "Cannot write the intermediates into "},
        Refusal{"csvIsALink", "touch target && ln -s target figures.csv", "report", "figures.csv", "",
                "figures.csv: it is a symbolic link, which is not followed"},
        Refusal{"csvIsADirectory", "mkdir figures.csv", "report", "figures.csv", "", "figures.csv: it is a directory"},
        Refusal{"outIsAFile", "touch report", "report", "", "", "The output directory "}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
