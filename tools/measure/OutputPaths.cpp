/*
 * Turns the output options into absolute paths, refuses two outputs that share one, and then tries
 * the paths on disk. resolveOutputPaths creates nothing and must run first, since prepareOutputs
 * makes directories and opens files at the paths it filled in. The former reports a clash through
 * its return value, the latter a failure through RUNTIME_ASSERT.
 */
#include "OutputPaths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/Timer.h"

namespace fs = std::filesystem;

std::string absolutePath(const std::string& path)
{
    // Symbolic links in the part that exists are resolved, so that two names
    // of one file compare equal; a part that can't be read stays as written.
    const fs::path whole = fs::absolute(path).lexically_normal();
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(whole, error);
    return (error ? whole : resolved).string();
}

bool resolveOutputPaths(const Options& options, OutputPaths& paths, std::string& error)
{
    const fs::path directory = absolutePath(options.outDirectory);
    // An empty choice means the standard name inside the output directory; a chosen path is taken
    // from the current directory, not from the output directory.
    auto inDirectory = [&](const std::string& chosen, const char* name) {
        return chosen.empty() ? (directory / name).string() : absolutePath(chosen);
    };
    paths.directory = directory.string();
    paths.table = inDirectory("", "measure.md");
    paths.csv = inDirectory(options.csvPath, "measure.csv");
    paths.chart = inDirectory("", "chart.png");
    paths.chartScript = inDirectory("", "chart.gp");
    paths.sheet = inDirectory(options.sheetPath, "contact-sheet.png");
    paths.intermediates = inDirectory(options.intermediatesDirectory, "intermediates");
    paths.page = inDirectory("", "index.html");

    const std::vector<std::pair<const char*, const std::string*>> outputs = {
        {"the table", &paths.table},          {"the CSV", &paths.csv},
        {"the chart", &paths.chart},          {"the chart script", &paths.chartScript},
        {"the contact sheet", &paths.sheet},  {"the intermediates", &paths.intermediates},
        {"the HTML page", &paths.page},
    };
    // Compares each pair once, as exact strings, which works because the paths are already
    // absolute. With output directory "out", a CSV path of "out/measure.md" resolves to the
    // table's own path and is refused.
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (*outputs[i].second == *outputs[j].second) {
                error = std::string(outputs[i].first) + " and " + outputs[j].first + " would both be written to " +
                        *outputs[i].second;
                return false;
            }
    return true;
}

static void createDirectory(const fs::path& directory)
{
    std::error_code error;
    // The error_code overload doesn't throw, so the failure reaches the check below with its path.
    // A directory that already exists is no error.
    fs::create_directories(directory, error);
    RUNTIME_ASSERT(!error, "Could not create the output directory " << directory.string() << ": " << error.message());
    RUNTIME_ASSERT(fs::is_directory(directory), "The output directory " << directory.string() << " is not a directory");
}

// Opens the file for writing without changing it, or creates and removes it.
// Non-blocking, so that a FIFO nobody reads fails here instead of hanging.
static void checkWritable(const std::string& path)
{
    createDirectory(fs::path(path).parent_path());
    RUNTIME_ASSERT(!fs::is_directory(path), "Cannot write " << path << ": it is a directory");
    // Remembered before opening, because afterwards the file exists either way. O_EXCL makes the
    // open fail if another process creates the file in between, so unlink isn't reached for a file
    // this call didn't create.
    const bool existed = fs::exists(path);
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (existed ? 0 : O_CREAT | O_EXCL);
    const int fd = open(path.c_str(), flags, 0644);
    RUNTIME_ASSERT(fd >= 0, "Cannot write " << path << ": " << std::strerror(errno));
    close(fd);
    if (!existed)
        unlink(path.c_str());
}

void prepareOutputs(const OutputPaths& paths)
{
    createDirectory(paths.directory);
    createDirectory(paths.intermediates);
    for (const std::string* file :
         {&paths.table, &paths.csv, &paths.chart, &paths.chartScript, &paths.sheet, &paths.page})
        checkWritable(*file);
    // A directory can't be opened for writing, so a probe file inside it stands in for the images
    // to come.
    checkWritable((fs::path(paths.intermediates) / ".jaglens-measure-check").string());
}
