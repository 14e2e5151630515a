/*
 * Checks with stat that the needed entries exist and are of the right type, without looking at
 * what they contain. All missing entries are gathered first, so that one message names them all.
 */
#include "measure/run/RunDirectory.h"

#include <sys/stat.h>
#include <vector>

static const char* const advice =
    "run jaglens-measure in the directory that holds them, or name it with --run-dir DIR (a build stages one in "
    "build/run)";

bool checkRunDirectory(const std::string& directory, std::string& error)
{
    struct stat status;
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        error = "the run directory \"" + directory + "\" is not a directory; it should hold shaders/, textures/ and " +
                "font.ttf: " + advice;
        return false;
    }
    std::vector<std::string> missing;
    for (const char* entry : {"shaders/", "textures/", "font.ttf"}) {
        const std::string path = directory + "/" + entry;
        const bool isDirectory = path.back() == '/';
        // A trailing slash in the entry's name asks for a directory, no slash for a regular file.
        // stat follows links, so a link to the right type passes.
        if (stat(path.c_str(), &status) != 0 || (isDirectory ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode)))
            missing.push_back(entry);
    }
    if (missing.empty())
        return true;
    // Three missing entries read "shaders/, textures/ and font.ttf", two read "shaders/ and
    // font.ttf".
    std::string list;
    for (size_t i = 0; i < missing.size(); ++i)
        list += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    error = "the run directory \"" + directory + "\" lacks " + list + ", which the viewer's scenes need: " + advice;
    return false;
}
