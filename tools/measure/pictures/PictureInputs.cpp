#include "measure/pictures/PictureInputs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <sys/stat.h>

#include "app/DataFile.h"
#include "app/stuff.h"

namespace fs = std::filesystem;

namespace {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A file name can hold any byte but '/' and NUL; the outputs are text.
bool hasControlCharacter(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Every input is examined before any is decoded, so that a bad one is
// refused at once: it must be a regular file that opens. The open is the
// data-file reader's, as the decoder's is, which never waits on a FIFO.
bool checkRegularFile(const std::string& role, const std::string& path, std::string& error)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        error = "cannot read " + role + " " + inQuotes(path) + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        error = "cannot read " + role + " " + inQuotes(path) + ": it is a directory";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "cannot read " + role + " " + inQuotes(path) + ": it is not a regular file";
        return false;
    }
    int openError = 0;
    if (!DataFile::open(path.c_str(), DataKind::image, openError)) {
        error = "cannot read " + role + " " + inQuotes(path) + ": " + std::strerror(openError);
        return false;
    }
    return true;
}

bool decode(const std::string& role, const std::string& path, RGBAImage& image, std::string& error)
{
    std::string reason;
    bool loaded = false;
    try {
        loaded = image.load(path, reason);
    } catch (const std::bad_alloc&) {
        reason = "too large to decode in memory";
    }
    if (!loaded) {
        error = "cannot read " + role + " " + inQuotes(path) + " as a PNG or TGA picture: " + reason;
        return false;
    }
    return true;
}

}  // namespace

bool checkPicturesAreNotOutputs(const std::vector<PictureArgument>& arguments, const OutputPaths& paths,
                                std::string& error)
{
    const std::vector<std::pair<const char*, const std::string*>> outputs = {
        {"the table", &paths.table}, {"the CSV", &paths.csv},   {"the contact sheet", &paths.sheet},
        {"the HTML page", &paths.page}, {"the run's file list", &paths.manifest},
    };
    const std::vector<std::pair<const char*, const std::string*>> directories = {
        {"the intermediates directory", &paths.intermediates}, {"the crops directory", &paths.crops}};
    for (const PictureArgument& argument : arguments)
        for (const std::string* input : {&argument.picture, &argument.reference}) {
            if (input->empty())
                continue;
            const std::string path = absolutePath(*input);
            for (const auto& [output, outputPath] : outputs)
                if (path == *outputPath) {
                    error = inQuotes(*input) + " is read as a picture, but " + output + " would be written over it";
                    return false;
                }
            for (const auto& [name, directory] : directories) {
                const std::string relative = fs::path(path).lexically_relative(*directory).generic_string();
                if (!relative.empty() && relative.rfind("..", 0) != 0) {
                    error = inQuotes(*input) + " is read as a picture, but lies in " + name + " " + *directory +
                            ", which the run replaces with its images";
                    return false;
                }
            }
        }
    return true;
}

bool loadPictureInputs(const std::vector<PictureArgument>& arguments, std::vector<PictureInput>& pictures,
                       std::string& error)
{
    // Names and file kinds first: a quick refusal before any decoding.
    pictures.clear();
    for (const PictureArgument& argument : arguments) {
        PictureInput input;
        input.path = argument.picture;
        input.name = fs::path(argument.picture).stem().string();
        input.referencePath = argument.reference;
        if (!checkRegularFile("picture", input.path, error) ||
            (input.hasReference() && !checkRegularFile("reference", input.referencePath, error)))
            return false;
        if (hasControlCharacter(input.name)) {
            error = "the name of picture " + inQuotes(input.path) + " holds a control character: rename it";
            return false;
        }
        if (input.name == "all") {
            error = "picture " + inQuotes(input.path) +
                    " would be named \"all\", as the pooled figures of every picture are: rename it";
            return false;
        }
        for (const PictureInput& other : pictures)
            if (other.name == input.name) {
                error = "pictures " + inQuotes(other.path) + " and " + inQuotes(input.path) + " would both be named " +
                        inQuotes(input.name) + " (the file name without its extension) in the outputs: rename one";
                return false;
            }
        pictures.push_back(std::move(input));
    }
    for (PictureInput& input : pictures) {
        if (!decode("picture", input.path, input.picture, error))
            return false;
        if (!input.hasReference())
            continue;
        if (!decode("reference", input.referencePath, input.reference, error))
            return false;
        if (input.reference.width != input.picture.width || input.reference.height != input.picture.height) {
            error = formatString("reference %s is %dx%d, but its picture %s is %dx%d",
                                 inQuotes(input.referencePath).c_str(), input.reference.width, input.reference.height,
                                 inQuotes(input.path).c_str(), input.picture.width, input.picture.height);
            return false;
        }
    }
    return true;
}

bool checkPictureSizes(const std::vector<PictureInput>& pictures, int largest, std::string& error)
{
    for (const PictureInput& input : pictures)
        if (input.picture.width > largest || input.picture.height > largest) {
            error = formatString("picture %s is %dx%d; the driver's largest texture is %dx%d",
                                 inQuotes(input.path).c_str(), input.picture.width, input.picture.height, largest,
                                 largest);
            return false;
        }
    return true;
}
