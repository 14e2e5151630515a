/*
 * Writes and reads back the plain-text manifest of a report directory, and reads a report's file
 * under a size limit. A manifest is a first line giving the kind, then one key and value per line,
 * where "file" and "directory" are listed paths and other keys are kept as pairs. The readers
 * return false with a reason on failure.
 */
#include "RunManifest.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ReadOnlyFile.h"

// The trailing space belongs to it: the writer appends the kind directly, and the parser cuts at
// this length.
static const char* const firstWord = "jaglens-measure ";

// The first of duplicate keys wins. The parser refuses empty values, so for a parsed manifest ""
// means the key is absent.
std::string RunManifest::value(const std::string& key) const
{
    for (const auto& [name, text] : values)
        if (name == key)
            return text;
    return "";
}

// Nothing is escaped: a key must not contain a space, and no entry a line break, or the parser
// would split it differently.
std::string manifestText(const RunManifest& manifest)
{
    std::ostringstream text;
    text << firstWord << manifest.kind << "\n";
    for (const auto& [key, value] : manifest.values)
        text << key << " " << value << "\n";
    for (const std::string& directory : manifest.directories)
        text << "directory " << directory << "\n";
    for (const std::string& file : manifest.files)
        text << "file " << file << "\n";
    return text.str();
}

// A bad first line leaves `manifest` untouched, while a later bad line leaves it partly filled.
bool parseManifest(const std::string& text, RunManifest& manifest, std::string& reason)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line.rfind(firstWord, 0) != 0 || line.size() == std::strlen(firstWord)) {
        reason = "its first line does not say \"jaglens-measure\" and what the directory is";
        return false;
    }
    manifest = RunManifest();
    manifest.kind = line.substr(std::strlen(firstWord));
    int number = 1;
    while (std::getline(lines, line)) {
        ++number;
        const size_t space = line.find(' ');
        // Splitting at the first space lets values contain spaces: "file a b.png" gives "file" and
        // "a b.png". An empty line is refused too.
        if (space == 0 || space == std::string::npos || space + 1 == line.size()) {
            reason = "line " + std::to_string(number) + " is not a key and a value";
            return false;
        }
        const std::string key = line.substr(0, space), value = line.substr(space + 1);
        // The slashes added around the value let one search find ".." as a whole component: "a/.."
        // becomes "/a/../" and matches, "a..b" does not.
        const bool listed = key == "file" || key == "directory";
        // What is listed stays inside the directory: no absolute path, no step up.
        if (listed && (value[0] == '/' || ("/" + value + "/").find("/../") != std::string::npos)) {
            reason = "line " + std::to_string(number) + " names a path outside the directory";
            return false;
        }
        if (key == "file")
            manifest.files.push_back(value);
        else if (key == "directory")
            manifest.directories.push_back(value);
        else
            manifest.values.push_back({key, value});
    }
    return true;
}

bool readReportFile(const std::string& path, size_t limit, std::string& text, std::string& reason)
{
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO. The type is checked on the
    // descriptor, so it is that of the file actually read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        reason = errno == ELOOP ? "it is a symbolic link, which is not followed" : std::strerror(errno);
        return false;
    }
    reason.clear();
    struct stat status;
    bool good = fstat(fd, &status) == 0;
    if (!good)
        reason = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        reason = std::string("it is ") + fileTypeName(status.st_mode) + ", not a regular file";
    else if (size_t(status.st_size) > limit)
        reason = "it holds " + std::to_string(status.st_size) + " bytes, more than the " + std::to_string(limit) +
                 " a report's file may";
    good = good && reason.empty();
    text.clear();
    char chunk[65536];
    while (good) {
        const ssize_t count = read(fd, chunk, sizeof(chunk));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            reason = std::strerror(errno);
            good = false;
        } else if (count == 0) {
            break;
        } else if (text.size() + size_t(count) > limit) {
            // Checked before appending, so `text` never exceeds the limit; exactly `limit` bytes
            // still pass.
            reason = "it grew beyond " + std::to_string(limit) + " bytes while it was read";
            good = false;
        } else {
            text.append(chunk, size_t(count));
        }
    }
    close(fd);
    return good;
}
