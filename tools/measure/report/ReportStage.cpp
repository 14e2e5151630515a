#include "measure/report/ReportStage.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "measure/report/HtmlText.h"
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
    int lock = -1;                // the directory, held locked while the run writes it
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

// The directory a stage beside it belongs to: ".report.jaglens-measure-partial-..." stands beside "report".
std::string stagedDirectoryName(const std::string& stage)
{
    const size_t mark = stage.find(stageMark);
    return mark >= 2 && stage[0] == '.' && stage[mark - 1] == '.' ? stage.substr(1, mark - 2) : "";
}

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

// An abandoned stage beside the directory it was for may hold entries that
// its run carried over from that directory (the user's files) and that are
// no longer there: they go back before the stage is removed. Everything
// else in it is a report that the directory holds whole (the earlier one,
// or the next) or one that was never put in place.
void restoreCarriedEntries(const fs::path& stage)
{
    const fs::path directory = stage.parent_path() / stagedDirectoryName(stage.filename().string());
    bool listed = false;
    const std::set<std::string> written = previousEntries(stage, listed);
    std::set<std::string> tops = {manifestName};
    for (const std::string& entry : written)
        tops.insert(topLevel(entry));
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(stage, ignored)) {
        const std::string name = entry.path().filename().string();
        if (isDirectory(directory) && !tops.count(name) && !isPresent(directory / name))
            rename(entry.path().c_str(), (directory / name).c_str());
    }
}

void removeAbandonedStages(const fs::path& directory)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error))
        if (isAbandonedStage(entry.path())) {
            if (!stagedDirectoryName(entry.path().filename().string()).empty())
                restoreCarriedEntries(entry.path());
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
    RUNTIME_ASSERT(isDirectory(entry), "Cannot replace " << visibleText(entry.string()) << ": " << notRegular(entry)
                                                         << ", not what jaglens-measure wrote there");
    for (const fs::directory_entry& inner : fs::recursive_directory_iterator(entry)) {
        const std::string relative = inner.path().lexically_relative(directory).generic_string();
        RUNTIME_ASSERT(previous.count(relative) && (isRegularFile(inner.path()) || isDirectory(inner.path())),
                       "Cannot replace " << visibleText(entry.string()) << ": it holds " << visibleText(relative)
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
                       "Cannot write " << visibleText(file.string()) << ": " << notRegular(file));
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
                       "Cannot write " << visibleText(entry.path().string()) << ": jaglens-measure did not write it ("
                                       << manifestName
                                       << " does not list it), so it is not replaced; move it away or choose another "
                                          "directory");
        RUNTIME_ASSERT(place.othersAllowed, "Cannot write the " << place.manifestKind << " into "
                                                                << visibleText(place.directory.string()) << ": it holds " << visibleText(name)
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
        RUNTIME_ASSERT(made || errno == EEXIST, "Could not create the output directory " << visibleText(directory.string())
                                                                                         << ": "
                                                                                         << std::strerror(errno));
        if (made)
            created.push_back(part->string());
    }
    RUNTIME_ASSERT(isDirectory(directory), "The output directory " << visibleText(directory.string()) << " is not a directory");
}

fs::path makeStage(const fs::path& directory, const std::string& prefix)
{
    std::string pattern = (directory / stageName(prefix)).string();
    RUNTIME_ASSERT(mkdtemp(pattern.data()) != nullptr,
                   "Cannot write into " << visibleText(directory.string()) << ": " << std::strerror(errno));
    return pattern;
}

// Takes the directory for this run, so that a second run into it is refused
// by name instead of mixing its files with this one's. The lock is on the
// directory itself; a run that committed meanwhile has swapped another one
// into its path, which is then the one to lock.
int lockDirectory(const fs::path& directory, const std::string& what)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        RUNTIME_ASSERT(descriptor >= 0, "Cannot open " << visibleText(directory.string()) << ": " << std::strerror(errno));
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(descriptor);
            RUNTIME_ASSERT(error != EWOULDBLOCK, "Cannot write the " << what << " into " << visibleText(directory.string())
                                                                     << ": another jaglens-measure run is writing "
                                                                        "it; wait for that run to end or give "
                                                                        "another directory");
            RUNTIME_ASSERT(false, "Cannot lock " << visibleText(directory.string()) << ": " << std::strerror(error));
        }
        struct stat locked, named;
        if (fstat(descriptor, &locked) == 0 && stat(directory.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            return descriptor;
        close(descriptor);
    }
    RUNTIME_ASSERT(false, "Cannot lock " << visibleText(directory.string()) << ": other runs keep replacing it");
    return -1;
}

// Swaps the two directories in one step.
bool exchange(const fs::path& a, const fs::path& b, std::string& reason)
{
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    reason = "Could not swap " + a.string() + " and " + b.string() + ": " + std::strerror(errno);
    return false;
}

// The commit swaps the stage and the directory; the file system must be able
// to, which an empty pair shows before anything is measured.
void checkExchange(const fs::path& stage)
{
    const fs::path other = makeStage(stage.parent_path(), "");
    std::string reason;
    const bool swapped = exchange(stage, other, reason);
    rmdir(other.c_str());
    RUNTIME_ASSERT(swapped, visibleText(reason) << " (a report is put in place by swapping two directories in one step, "
                                      "RENAME_EXCHANGE, which this file system does not offer)");
}

// The entries of a directory place that neither this run writes nor the
// earlier one wrote: the user's, and the stages of runs still running. The
// stage takes them over before it is swapped in.
std::vector<std::string> entriesToCarry(const ReportStage::Place& place)
{
    bool listed = false;
    std::set<std::string> tools;
    for (const std::string& entry : previousEntries(place.directory, listed))
        tools.insert(topLevel(entry));
    if (listed)
        tools.insert(manifestName);
    std::vector<std::string> carried;
    for (const fs::directory_entry& entry : fs::directory_iterator(place.directory)) {
        const std::string name = entry.path().filename().string();
        if (!tools.count(name) && !isPresent(place.stage / name))
            carried.push_back(name);
    }
    return carried;
}

// What a commit did to one directory place, to be undone when a later one fails.
struct Swap {
    fs::path directory, stage;
    std::vector<std::string> moved;  // carried by a rename, not a link
    bool swapped = false;

    void undo()
    {
        std::string ignored;
        if (swapped)
            exchange(stage, directory, ignored);
        for (const std::string& name : moved)
            rename((stage / name).c_str(), (directory / name).c_str());
    }
};

// Carries what the directory holds of others into the stage (a regular
// file by a second link, so that it is never only in the stage; anything
// else by a rename, which a stage left by a killed run gives back) and swaps
// the stage in. The stage then holds the earlier run's files.
bool swapPlace(const ReportStage::Place& place, Swap& swap, std::string& reason)
{
    swap.directory = place.directory;
    swap.stage = place.stage;
    for (const std::string& name : entriesToCarry(place)) {
        const fs::path from = place.directory / name, to = place.stage / name;
        if (isRegularFile(from) && link(from.c_str(), to.c_str()) == 0)
            continue;
        if (rename(from.c_str(), to.c_str()) != 0) {
            reason = "Could not carry " + from.string() + " over to the new report: " + std::strerror(errno);
            return false;
        }
        swap.moved.push_back(name);
    }
    swap.swapped = exchange(place.stage, place.directory, reason);
    return swap.swapped;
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

// A single file given by option, renamed over the earlier one in one step.
// The earlier one keeps a second link in the stage until the commit is
// through, to be put back when a later place fails.
struct FileMove {
    fs::path file, kept;
    bool moved = false, hadEarlier = false;

    bool move(const ReportStage::Place& place, std::string& reason)
    {
        const std::string name = *place.names.begin();
        file = place.directory / name;
        kept = place.stage / ".replaced";
        hadEarlier = isRegularFile(file);
        if (hadEarlier && link(file.c_str(), kept.c_str()) != 0) {
            reason = "Could not keep " + file.string() + " until the run is in place: " + std::strerror(errno);
            return false;
        }
        if (rename((place.stage / name).c_str(), file.c_str()) != 0) {
            reason = "Could not move " + (place.stage / name).string() + " to " + file.string() + ": " +
                     std::strerror(errno);
            return false;
        }
        moved = true;
        return true;
    }

    void undo()
    {
        if (moved && hadEarlier)
            rename(kept.c_str(), file.c_str());
        else if (moved)
            unlink(file.c_str());
    }
};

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
        if (!place.file && isDirectory(place.directory.parent_path()))
            removeAbandonedStages(place.directory.parent_path());
        checkWhatIsThere(place);
    }
    staged = paths;
    try {
        for (Place& place : planned) {
            createDirectory(place.directory, createdDirectories);
            if (place.file) {
                place.stage = makeStage(place.directory, *place.names.begin() + ".");
            } else {
                // A directory's stage stands beside it, to be swapped with it whole.
                place.lock = lockDirectory(place.directory, place.manifestKind);
                place.stage = makeStage(place.directory.parent_path(), place.directory.filename().string() + ".");
            }
            places.push_back(place);
            if (!place.file)
                checkExchange(place.stage);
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
                                       "Could not create " << visibleText(*directory) << ": " << std::strerror(errno));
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
    for (const Place& place : places) {
        fs::remove_all(place.stage, ignored);
        if (place.lock >= 0)
            close(place.lock);
    }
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
        RUNTIME_ASSERT(writeOutputFile(path, manifestText(manifest), reason), "Could not write " << visibleText(path) << ": "
                                                                                                 << reason);
    }
    // What is there may have changed while the run measured.
    for (const Place& place : places)
        checkWhatIsThere(place);
    // Each directory swapped with its stage in one step, each single file
    // renamed over; a failure undoes what was done, in reverse.
    std::vector<FileMove> files;
    std::vector<Swap> swaps;
    std::string reason;
    for (const Place& place : places) {
        bool done = false;
        if (place.file) {
            files.emplace_back();
            done = files.back().move(place, reason);
        } else {
            struct stat status;
            if (stat(place.directory.c_str(), &status) == 0)
                chmod(place.stage.c_str(), status.st_mode & 07777);
            swaps.emplace_back();
            done = swapPlace(place, swaps.back(), reason);
        }
        if (!done) {
            for (auto swap = swaps.rbegin(); swap != swaps.rend(); ++swap)
                swap->undo();
            for (auto file = files.rbegin(); file != files.rend(); ++file)
                file->undo();
            RUNTIME_ASSERT(false, visibleText(reason));
        }
    }
    committed = true;
}
