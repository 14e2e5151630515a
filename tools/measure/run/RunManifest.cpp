/*
 * Converts a manifest to text and back, one entry per line, and reads such files from disk.
 * manifestText and parseManifest must agree on the first line and on the keys "directory" and
 * "file", which go to lists of their own while other keys land in values.
 */
#include "measure/run/RunManifest.h"

#include <cstring>
#include <memory>
#include <sstream>

#include "app/DataFile.h"

static const char* const firstWord = "jaglens-measure ";

// The first entry wins if a key occurs twice. parseManifest refuses empty values, so for a parsed
// manifest an empty result means that the key is absent.
std::string RunManifest::value(const std::string& key) const
{
    for (const auto& [name, text] : values)
        if (name == key)
            return text;
    return "";
}

std::string manifestText(const RunManifest& manifest)
{
    // Nothing is escaped: a key with a space, an empty value or a line break in either would not
    // read back as it was.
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

bool parseManifest(const std::string& text, RunManifest& manifest, std::string& reason)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line.rfind(firstWord, 0) != 0 || line.size() == std::strlen(firstWord)) {
        reason = "its first line does not say \"jaglens-measure\" and what the directory is";
        return false;
    }
    // Cleared only once the first line has passed. A bad line further down leaves the manifest
    // partly filled, so it counts only when the result is true.
    manifest = RunManifest();
    manifest.kind = line.substr(std::strlen(firstWord));
    int number = 1;
    while (std::getline(lines, line)) {
        ++number;
        // The first space ends the key, so a value may hold spaces: "file a b.png" lists "a
        // b.png". A blank line has no space and is refused.
        const size_t space = line.find(' ');
        if (space == 0 || space == std::string::npos || space + 1 == line.size()) {
            reason = "line " + std::to_string(number) + " is not a key and a value";
            return false;
        }
        const std::string key = line.substr(0, space), value = line.substr(space + 1);
        // The value is not empty here, so value[0] exists. The slashes put around it make ".."
        // match only as a whole part: "a/../b" and ".." are refused, "a..b" passes.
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

bool readReportFile(const std::string& path, std::string& text, std::string& reason)
{
    int openError = 0;
    const std::unique_ptr<DataFile> file = DataFile::open(path.c_str(), DataKind::report, openError);
    if (!file) {
        reason = std::strerror(openError);
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!file->readAll(bytes, reason))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}
