/*
 * Turns the options into one set of absolute paths and refuses a set in which one output would
 * overwrite another or lie in a directory that is replaced whole. The checks compare paths as
 * text, so they hold only because both sides were first resolved in the same way. Nothing is
 * created or written here.
 */
#include "measure/run/OutputPaths.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "measure/run/RunManifest.h"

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

// Works on the text alone, so both paths must already be absolute and resolved. Against
// "/r/crops", "/r/crops/a.png" becomes "a.png" and is inside, "/r/index.html" becomes
// "../index.html" and is not, and the directory itself becomes "." and does not count as inside
// itself.
static bool isInside(const std::string& path, const std::string& directory)
{
    const std::string relative = fs::path(path).lexically_relative(directory).generic_string();
    return !relative.empty() && relative != "." && relative.rfind("..", 0) != 0;
}

// The file's own name is kept as it is, so that an output that is a
// symbolic link is found and refused, never written through.
static std::string absoluteFilePath(const std::string& path)
{
    const fs::path whole = fs::absolute(path).lexically_normal();
    // Only the parent has its links resolved: if out links to /data, "out/a.csv" becomes
    // "/data/a.csv" even when a.csv is itself a link.
    return (fs::path(absolutePath(whole.parent_path().string())) / whole.filename()).string();
}

// The paths are filled in before they are checked, so after a false return they hold the refused
// set and must not be used.
bool resolveOutputPaths(const Options& options, OutputPaths& paths, std::string& error)
{
    const fs::path directory = absolutePath(options.outDirectory);
    // An empty choice selects the standard name in the report directory; outputs that no option
    // can move pass "" to get just that.
    auto inDirectory = [&](const std::string& chosen, const char* name) {
        return chosen.empty() ? (directory / name).string() : absoluteFilePath(chosen);
    };
    paths.directory = directory.string();
    paths.table = inDirectory("", "measure.md");
    paths.csv = inDirectory(options.csvPath, "measure.csv");
    paths.sheet = inDirectory(options.sheetPath, "contact-sheet.png");
    // This one is a directory, so its last part is resolved too, unlike that of a chosen CSV or
    // contact sheet.
    paths.intermediates = options.intermediatesDirectory.empty() ? (directory / "intermediates").string()
                                                                 : absolutePath(options.intermediatesDirectory);
    paths.crops = inDirectory("", "crops");
    paths.page = inDirectory("", "index.html");
    paths.manifest = inDirectory("", manifestName);

    // Holds pointers into paths, so that the nesting check below can tell an output from itself by
    // its address.
    const std::vector<std::pair<const char*, const std::string*>> outputs = {
        {"the table", &paths.table},         {"the CSV", &paths.csv},
        {"the contact sheet", &paths.sheet}, {"the intermediates", &paths.intermediates},
        {"the crops", &paths.crops},         {"the HTML page", &paths.page},
        {"the run's file list", &paths.manifest},
    };
    // Starting j at i + 1 compares each pair once. A csvPath that names index.html in the report
    // directory is caught here, as the CSV and the HTML page.
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (*outputs[i].second == *outputs[j].second) {
                error = std::string(outputs[i].first) + " and " + outputs[j].first + " would both be written to " +
                        *outputs[i].second;
                return false;
            }
    // Output directories are replaced whole by every run: nothing else may live in them.
    for (const auto& [name, output] : outputs)
        for (const auto& [directoryName, outputDirectory] :
             {std::make_pair("the intermediates directory", &paths.intermediates),
              std::make_pair("the crops directory", &paths.crops)})
            if (output != outputDirectory && isInside(*output, *outputDirectory)) {
                // A csvPath of a.csv within the crops directory ends here: the run would replace
                // that directory and the CSV with it.
                error = std::string(name) + " would lie inside " + directoryName + " " + *outputDirectory +
                        ", which every run replaces";
                return false;
            }
    if (paths.intermediates == paths.directory || isInside(paths.directory, paths.intermediates)) {
        error = "the intermediates directory " + paths.intermediates + " would hold the report directory " +
                paths.directory;
        return false;
    }
    return true;
}

// Expects an output as resolveOutputPaths left it, since the parent is compared as written. With
// the report in /r, "/r/measure.csv" is an own entry, while "/r/other.csv" and "/r/crops/a.png"
// are not.
bool isInReportDirectory(const OutputPaths& paths, const std::string& output)
{
    // These must stay the same as the names resolveOutputPaths gives by default, or an output in
    // its usual place would count as one given elsewhere.
    static const char* const names[] = {"measure.md", "measure.csv", "contact-sheet.png", "intermediates",
                                        "crops",      "index.html",  manifestName};
    if (fs::path(output).parent_path() != fs::path(paths.directory))
        return false;
    for (const char* name : names)
        if (fs::path(output).filename() == name)
            return true;
    return false;
}
