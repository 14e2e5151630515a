/*
 * Vets the pictures of a run in stages of rising cost, then hands out their pixels one picture at
 * a time. loadPictureInputs fills the PictureInput list from names and headers; the output-name,
 * decode and driver-size checks read that list and leave it unchanged. decodePicture returns a
 * copy with pixels, so the list itself stays small for the whole run. The checks return false with
 * a reason in `error` at the first fault, while decodePicture asserts. checkPicturesDecode opens
 * the paths as given, so it belongs before the working directory changes; decodePicture uses the
 * absolute ones.
 */
#include "measure/pictures/PictureInputs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include <stb_image.h>

#include "measure/report/HtmlText.h"
#include "app/DataFile.h"
#include "measure/report/Intermediates.h"
#include "app/stuff.h"

namespace fs = std::filesystem;

namespace {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A file name can hold any byte but '/' and NUL; the outputs are text.
bool hasControlCharacter(const std::string& text)
{
    // Read as unsigned: where char is signed, the bytes of a UTF-8 name above 0x7f would be
    // negative and pass for control characters.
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

// Header bytes read for a picture's size: PNG and TGA declare it in their first few dozen.
const size_t headerBytes = 1 << 16;

// The size the file's header declares, nothing decoded.
bool readDeclaredSize(const std::string& role, const std::string& path, int& width, int& height, std::string& error)
{
    const std::string intro = "cannot read " + role + " " + inQuotes(path);
    // Without waiting on a FIFO put in the file's place since it was checked.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    std::vector<unsigned char> bytes(headerBytes);
    ssize_t count = -1;
    // The open descriptor is examined, not the path, so the file whose kind is checked is the one
    // read. Whatever opened but is not a regular file is reported as EINVAL; a failed open keeps
    // its own errno.
    if (descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        count = pread(descriptor, bytes.data(), bytes.size(), 0);
    else
        errno = descriptor >= 0 ? EINVAL : errno;
    // Saved before close, which may overwrite errno.
    const int readError = errno;
    if (descriptor >= 0)
        close(descriptor);
    if (count < 0) {
        error = intro + ": " + std::strerror(readError);
        return false;
    }
    int components = 0;
    // Only the bytes read are passed, so a file shorter than the buffer is judged by its own
    // content; an empty one is refused here, not as a read error.
    if (!stbi_info_from_memory(bytes.data(), int(count), &width, &height, &components) || width <= 0 ||
        height <= 0) {
        error = intro + " as a PNG or TGA picture: its header declares no size";
        return false;
    }
    return true;
}

bool decode(const std::string& role, const std::string& path, RGBAImage& image, std::string& error)
{
    std::string reason;
    bool loaded = false;
    // Running out of memory becomes an ordinary refusal naming the file instead of an exception
    // that would pass through the callers.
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

// Compares text, not files: each given path is made absolute and matched with the output paths,
// which must therefore be absolute too. Files are matched for equality, directories for
// containment.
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
                // For the directory /out/crops, /out/crops/a.png gives "a.png" and is refused,
                // while /out/b.png gives "../b.png" and passes. The result is empty when no
                // relative path exists, as between an absolute and a relative one.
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

// Two passes, so that a wrong kind of file or a clashing name anywhere in the list is reported
// before the first header is read. After a failure `pictures` still holds the entries gathered so
// far, so use it only on true.
bool loadPictureInputs(const std::vector<PictureArgument>& arguments, std::vector<PictureInput>& pictures,
                       std::string& error)
{
    // Names and file kinds first: a quick refusal before any decoding.
    pictures.clear();
    for (const PictureArgument& argument : arguments) {
        PictureInput input;
        input.path = argument.picture;
        // Only the last extension goes: shots/a.b.png is named "a.b", and a.png and a.tga clash as
        // "a".
        input.name = fs::path(argument.picture).stem().string();
        input.referencePath = argument.reference;
        input.absolutePath = fs::absolute(input.path).string();
        if (input.hasReference())
            input.absoluteReferencePath = fs::absolute(input.referencePath).string();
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
        // Looking only at the entries already accepted compares every pair once, and both paths
        // are at hand for the message.
        for (const PictureInput& other : pictures)
            if (other.name == input.name) {
                error = "pictures " + inQuotes(other.path) + " and " + inQuotes(input.path) + " would both be named " +
                        inQuotes(input.name) + " (the file name without its extension) in the outputs: rename one";
                return false;
            }
        pictures.push_back(std::move(input));
    }
    for (PictureInput& input : pictures) {
        if (!readDeclaredSize("picture", input.path, input.width, input.height, error))
            return false;
        if (!input.hasReference())
            continue;
        // Read into locals: the entry keeps one size, the picture's, which the reference must
        // match exactly.
        int width = 0, height = 0;
        if (!readDeclaredSize("reference", input.referencePath, width, height, error))
            return false;
        if (width != input.width || height != input.height) {
            error = formatString("reference %s is %dx%d, but its picture %s is %dx%d",
                                 inQuotes(input.referencePath).c_str(), width, height, inQuotes(input.path).c_str(),
                                 input.width, input.height);
            return false;
        }
    }
    return true;
}

// The longest name of a file in the directory, from its nearest existing ancestor's file system.
static size_t longestFileName(const fs::path& directory)
{
    // The directory may not exist yet. For /a/b/c with only /a there, the walk ends at /a; the
    // root is its own parent, which stops the loop, and a relative path with no existing part ends
    // empty and is asked about as ".".
    fs::path existing = directory;
    while (!existing.empty() && !fs::exists(existing) && existing != existing.parent_path())
        existing = existing.parent_path();
    // pathconf gives -1 both for an error and for no fixed limit; 255 is used for either.
    const long longest = pathconf(existing.empty() ? "." : existing.c_str(), _PC_NAME_MAX);
    return longest > 0 ? size_t(longest) : 255;
}

// What a staging directory adds to an output's path: ".<name>.jaglens-measure-partial-<pid>-XXXXXX/", with room.
static const size_t stagingAllowance = 80;

bool checkPictureOutputNames(const std::vector<PictureInput>& pictures, const Options& options,
                             const OutputPaths& paths, std::string& error)
{
    const size_t longestName = longestFileName(paths.intermediates);
    for (const PictureInput& input : pictures)
        for (const Configuration* configuration : options.configurations) {
            if (configuration->mode == PPAA_NONE)
                continue;
            // The longest name this picture and mode can lead to, with x's in place of the image's
            // name. A 200-byte picture name and a 5-byte mode name make 211 bytes plus
            // longestIntermediateName. size() counts bytes, as the limit does, so an accented
            // letter in UTF-8 can weigh two.
            const std::string name = input.name + "-" + configuration->name + "-" +
                                     std::string(longestIntermediateName, 'x') + ".png";
            if (name.size() > longestName) {
                error = formatString("picture %s would give its intermediate images names of up to %zu bytes "
                                     "(<name>-%s-<image>.png); the file system takes at most %zu: rename it",
                                     inQuotes(input.path).c_str(), name.size(), configuration->name, longestName);
                return false;
            }
            const size_t path = paths.intermediates.size() + stagingAllowance + name.size();
            // PATH_MAX counts the terminating NUL, so a path of exactly that many bytes is already
            // too long.
            if (path >= PATH_MAX) {
                error = formatString("picture %s would give its intermediate images paths of up to %zu bytes in %s; "
                                     "the system takes fewer than %d: rename it or give a shorter --out or "
                                     "--intermediates",
                                     inQuotes(input.path).c_str(), path, inQuotes(paths.intermediates).c_str(),
                                     PATH_MAX);
                return false;
            }
        }
    return true;
}

// Decodes the file into `image`, which must come out of the size its header declared.
static bool decodeDeclared(const std::string& role, const std::string& path, const PictureInput& input,
                           RGBAImage& image, std::string& error)
{
    if (!decode(role, path, image, error))
        return false;
    // `input` carries the picture's size for a reference too, because loadPictureInputs accepts a
    // pair only when their headers agree.
    if (image.width != input.width || image.height != input.height) {
        error = formatString("%s %s declares %dx%d pixels in its header but decodes to %dx%d", role.c_str(),
                             inQuotes(path).c_str(), input.width, input.height, image.width, image.height);
        return false;
    }
    return true;
}

bool checkPicturesDecode(const std::vector<PictureInput>& pictures, std::string& error)
{
    for (const PictureInput& input : pictures) {
        // Declared inside the loop, so the pixels are freed before the next picture is decoded.
        RGBAImage image;
        if (!decodeDeclared("picture", input.path, input, image, error) ||
            (input.hasReference() && !decodeDeclared("reference", input.referencePath, input, image, error)))
            return false;
    }
    return true;
}

PictureInput decodePicture(const PictureInput& input)
{
    PictureInput decoded = input;
    std::string error;
    // Decoding again can fail where the first time succeeded, for instance when the file was
    // changed in between, and by now that ends in an assertion instead of a returned reason.
    RUNTIME_ASSERT(decodeDeclared("picture", input.absolutePath, input, decoded.picture, error) &&
                       (!input.hasReference() ||
                        decodeDeclared("reference", input.absoluteReferencePath, input, decoded.reference, error)),
                   visibleText(error) << " (it decoded when the run began)");
    return decoded;
}

bool checkPictureSizes(const std::vector<PictureInput>& pictures, int largest, std::string& error)
{
    for (const PictureInput& input : pictures)
        if (input.width > largest || input.height > largest) {
            error = formatString("picture %s is %dx%d; the driver's largest texture is %dx%d",
                                 inQuotes(input.path).c_str(), input.width, input.height, largest,
                                 largest);
            return false;
        }
    return true;
}
