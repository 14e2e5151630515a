#include "measure/report/ReportStage.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "measure/run/RunManifest.h"
#include "app/OutputFile.h"
#include "app/DataFile.h"
#include "app/Timer.h"

namespace fs = std::filesystem;

// One directory the run moves entries into: the report directory, the
// intermediates directory given elsewhere, or the directory of an output
// file given by option.
struct ReportStage::Place {
    fs::path directory;
    fs::path stage;               // the staging directory inside it
    std::string manifestKind;     // "report", "intermediates"; empty for a single file given by option
    bool othersAllowed = true;    // entries that are not the tool's may stay beside its own
    std::set<std::string> names;  // the entries this run writes, where known before it runs
    std::string OutputPaths::*file = nullptr;  // the output of a single file's place
};

namespace {

const char* const stageMark = "jaglens-measure-partial-";
std::string OutputPaths::*const everyOutput[] = {&OutputPaths::table,         &OutputPaths::csv,   &OutputPaths::sheet,
                                                 &OutputPaths::intermediates, &OutputPaths::crops, &OutputPaths::page,
                                                 &OutputPaths::manifest};

bool isPresent(const fs::path& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// "it is a directory", "it is a symbolic link, which is not followed", "it is a FIFO, not a regular file".
std::string notRegular(const fs::path& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "it is a directory";
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link, which is not followed";
    return std::string("it is ") + fileTypeName(status.st_mode) + ", not a regular file";
}

bool isRegularFile(const fs::path& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isDirectory(const fs::path& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The files and directories an earlier run listed in the directory's
// manifest, relative to it; `listed` false without a readable one.
std::set<std::string> previousEntries(const fs::path& directory, bool& listed)
{
    std::string text, reason;
    RunManifest manifest;
    listed = readReportFile((directory / manifestName).string(), text, reason) &&
             parseManifest(text, manifest, reason);
    if (!listed)
        return {};
    std::set<std::string> entries(manifest.files.begin(), manifest.files.end());
    entries.insert(manifest.directories.begin(), manifest.directories.end());
    return entries;
}

std::string topLevel(const std::string& file) { return file.substr(0, file.find('/')); }

bool isStage(const std::string& name) { return name.find(stageMark) != std::string::npos; }

std::string stageName(const std::string& prefix)
{
    return "." + prefix + stageMark + std::to_string(getpid()) + "-XXXXXX";
}

// A staging directory left by a run that no longer runs (killed or
// interrupted): its name carries the process number.
bool isAbandonedStage(const fs::path& entry)
{
    const std::string name = entry.filename().string();
    const size_t mark = name.find(stageMark);
    if (mark == std::string::npos || !isDirectory(entry))
        return false;
    const long pid = std::strtol(name.c_str() + mark + std::strlen(stageMark), nullptr, 10);
    return pid > 0 && pid != long(getpid()) && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void removeAbandonedStages(const fs::path& directory)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error))
        if (isAbandonedStage(entry.path())) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
}

// Everything under an entry an earlier run wrote must be what it listed:
// its files as regular files, its directories as directories.
void checkEarlierEntry(const fs::path& directory, const std::string& name, const std::set<std::string>& previous)
{
    const fs::path entry = directory / name;
    if (isRegularFile(entry))
        return;
    RUNTIME_ASSERT(isDirectory(entry), "Cannot replace " << entry.string() << ": " << notRegular(entry)
                                                         << ", not what jaglens-measure wrote there");
    for (const fs::directory_entry& inner : fs::recursive_directory_iterator(entry)) {
        const std::string relative = inner.path().lexically_relative(directory).generic_string();
        RUNTIME_ASSERT(previous.count(relative) && (isRegularFile(inner.path()) || isDirectory(inner.path())),
                       "Cannot replace " << entry.string() << ": it holds " << relative
                                         << ", which jaglens-measure did not write (" << manifestName
                                         << " does not list it); move it away or choose another directory");
    }
}

// What is in the place already must be the tool's wherever the run would
// replace or remove it; a failed check names what is in the way.
void checkWhatIsThere(const ReportStage::Place& place)
{
    if (!isDirectory(place.directory))
        return;
    if (place.file) {
        // A file given by option replaces a regular file of its name and nothing else.
        const fs::path file = place.directory / *place.names.begin();
        RUNTIME_ASSERT(!isPresent(file) || isRegularFile(file),
                       "Cannot write " << file.string() << ": " << notRegular(file));
        return;
    }
    bool listed = false;
    const std::set<std::string> previous =
        place.manifestKind.empty() ? std::set<std::string>() : previousEntries(place.directory, listed);
    std::set<std::string> earlierEntries;
    for (const std::string& file : previous)
        earlierEntries.insert(topLevel(file));
    for (const fs::directory_entry& entry : fs::directory_iterator(place.directory)) {
        const std::string name = entry.path().filename().string();
        if (isStage(name) || (listed && name == manifestName))
            continue;
        if (earlierEntries.count(name)) {
            checkEarlierEntry(place.directory, name, previous);
            continue;
        }
        RUNTIME_ASSERT(!place.names.count(name),
                       "Cannot write " << entry.path().string() << ": jaglens-measure did not write it ("
                                       << manifestName
                                       << " does not list it), so it is not replaced; move it away or choose another "
                                          "directory");
        RUNTIME_ASSERT(place.othersAllowed, "Cannot write the " << place.manifestKind << " into "
                                                                << place.directory.string() << ": it holds " << name
                                                                << ", which jaglens-measure did not write; give an "
                                                                   "empty or new directory");
    }
}

// Creates the directory and its missing parents, noting each one made.
void createDirectory(const fs::path& directory, std::vector<std::string>& created)
{
    std::vector<fs::path> missing;
    for (fs::path part = directory; !part.empty() && !isPresent(part); part = part.parent_path()) {
        missing.push_back(part);
        if (part == part.parent_path())
            break;
    }
    for (auto part = missing.rbegin(); part != missing.rend(); ++part) {
        const bool made = mkdir(part->c_str(), 0777) == 0;
        RUNTIME_ASSERT(made || errno == EEXIST, "Could not create the output directory " << directory.string()
                                                                                         << ": "
                                                                                         << std::strerror(errno));
        if (made)
            created.push_back(part->string());
    }
    RUNTIME_ASSERT(isDirectory(directory), "The output directory " << directory.string() << " is not a directory");
}

fs::path makeStage(const fs::path& directory, const std::string& prefix)
{
    std::string pattern = (directory / stageName(prefix)).string();
    RUNTIME_ASSERT(mkdtemp(pattern.data()) != nullptr,
                   "Cannot write into " << directory.string() << ": " << std::strerror(errno));
    return pattern;
}

// Every regular file (or directory) under the directory, relative to it, sorted.
std::vector<std::string> entriesUnder(const fs::path& directory, bool directories)
{
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
        if (directories ? isDirectory(entry.path()) : isRegularFile(entry.path()))
            entries.push_back(entry.path().lexically_relative(directory).generic_string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The renames of a commit, undone in reverse when one fails.
struct Moves {
    std::vector<std::pair<fs::path, fs::path>> done;

    bool move(const fs::path& from, const fs::path& to, std::string& reason)
    {
        if (rename(from.c_str(), to.c_str()) != 0) {
            reason = "Could not move " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
            return false;
        }
        done.push_back({from, to});
        return true;
    }

    void undo()
    {
        for (auto move = done.rbegin(); move != done.rend(); ++move)
            rename(move->second.c_str(), move->first.c_str());
        done.clear();
    }
};

// Moves the staged entries of the place into it, the page and the manifest
// last, and the earlier run's entries that this run did not write out of it.
bool movePlace(const ReportStage::Place& place, Moves& moves, std::string& reason)
{
    bool listed = false;
    const std::set<std::string> previous =
        place.manifestKind.empty() ? std::set<std::string>() : previousEntries(place.directory, listed);
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(place.stage))
        entries.push_back(entry.path().filename().string());
    auto rank = [](const std::string& name) { return name == manifestName ? 2 : name == "index.html" ? 1 : 0; };
    std::sort(entries.begin(), entries.end(), [&](const std::string& a, const std::string& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });

    std::set<std::string> gone;
    for (const std::string& file : previous)
        gone.insert(topLevel(file));
    if (listed)
        gone.insert(manifestName);
    const fs::path replaced = place.stage / ".replaced";
    if (mkdir(replaced.c_str(), 0700) != 0) {
        reason = "Could not write into " + place.stage.string() + ": " + std::strerror(errno);
        return false;
    }
    for (const std::string& name : entries) {
        gone.erase(name);
        if (isPresent(place.directory / name) && !moves.move(place.directory / name, replaced / name, reason))
            return false;
        if (!moves.move(place.stage / name, place.directory / name, reason))
            return false;
    }
    for (const std::string& name : gone)
        if (isPresent(place.directory / name) && !moves.move(place.directory / name, replaced / name, reason))
            return false;
    return true;
}

}  // namespace

ReportStage::ReportStage(const OutputPaths& destinations_) : destinations(destinations_)
{
    const OutputPaths& paths = destinations;
    Place report;
    report.directory = paths.directory;
    report.manifestKind = "report";
    for (std::string OutputPaths::*output : everyOutput)
        if (isInReportDirectory(paths, paths.*output))
            report.names.insert(fs::path(paths.*output).filename().string());
    std::vector<Place> planned = {report};
    if (!isInReportDirectory(paths, paths.intermediates)) {
        Place intermediates;
        intermediates.directory = paths.intermediates;
        intermediates.manifestKind = "intermediates";
        intermediates.othersAllowed = false;
        planned.push_back(intermediates);
    }
    for (std::string OutputPaths::*file : {&OutputPaths::csv, &OutputPaths::sheet})
        if (!isInReportDirectory(paths, paths.*file)) {
            Place single;
            single.directory = fs::path(paths.*file).parent_path();
            single.names = {fs::path(paths.*file).filename().string()};
            single.file = file;
            planned.push_back(single);
        }

    // Everything is checked before anything is made, then made in order:
    // the report directory first, as the others may lie inside it.
    for (const Place& place : planned) {
        if (isDirectory(place.directory))
            removeAbandonedStages(place.directory);
        checkWhatIsThere(place);
    }
    staged = paths;
    try {
        for (Place& place : planned) {
            createDirectory(place.directory, createdDirectories);
            place.stage = makeStage(place.directory, place.file ? *place.names.begin() + "." : "");
            places.push_back(place);
            if (place.file) {
                staged.*place.file = (place.stage / *place.names.begin()).string();
            } else if (place.manifestKind == "intermediates") {
                staged.intermediates = place.stage.string();
            } else {
                staged.directory = place.stage.string();
                for (std::string OutputPaths::*output : everyOutput)
                    if (isInReportDirectory(paths, paths.*output))
                        staged.*output = (place.stage / fs::path(paths.*output).filename()).string();
                for (const std::string* directory : {&staged.intermediates, &staged.crops})
                    if (fs::path(*directory).parent_path() == place.stage)
                        RUNTIME_ASSERT(mkdir(directory->c_str(), 0777) == 0,
                                       "Could not create " << *directory << ": " << std::strerror(errno));
            }
        }
    } catch (...) {
        abandon();
        throw;
    }
}

ReportStage::~ReportStage() { abandon(); }

void ReportStage::abandon()
{
    std::error_code ignored;
    for (const Place& place : places)
        fs::remove_all(place.stage, ignored);
    places.clear();
    if (committed)
        return;
    for (auto directory = createdDirectories.rbegin(); directory != createdDirectories.rend(); ++directory)
        rmdir(directory->c_str());
    createdDirectories.clear();
}

void ReportStage::commit(const std::vector<std::pair<std::string, std::string>>& runValues)
{
    for (const Place& place : places) {
        if (place.manifestKind.empty())
            continue;
        RunManifest manifest;
        manifest.kind = place.manifestKind;
        manifest.values = runValues;
        manifest.directories = entriesUnder(place.stage, true);
        manifest.files = entriesUnder(place.stage, false);
        manifest.files.push_back(manifestName);
        std::string reason;
        const std::string path = (place.stage / manifestName).string();
        RUNTIME_ASSERT(writeOutputFile(path, manifestText(manifest), reason), "Could not write " << path << ": "
                                                                                                 << reason);
    }
    // What is there may have changed while the run measured.
    for (const Place& place : places)
        checkWhatIsThere(place);
    Moves moves;
    std::string reason;
    for (const Place& place : places)
        if (!movePlace(place, moves, reason)) {
            moves.undo();
            RUNTIME_ASSERT(false, reason);
        }
    committed = true;
}
