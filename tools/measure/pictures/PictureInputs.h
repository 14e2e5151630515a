// The pictures of a picture run (--image, --reference): checked before
// anything is measured or written, so that a bad one ends the run at once
// with the reason, as a bad argument does. Their sizes come from their
// headers first; each is then decoded once to see that it decodes, and
// again when it is measured, one picture at a time, so that a run holds the
// pixels of one picture and its reference whatever their number.
#pragma once

#include <string>
#include <vector>

#include "measure/run/Options.h"
#include "measure/run/OutputPaths.h"
#include "gl/RGBAImage.h"

struct PictureInput {
    std::string path;  // as given to --image
    // The file name without its extension: the picture's name in every output.
    std::string name;
    int width = 0, height = 0;  // as its header declares them, and its decoded pixels have them
    std::string referencePath;  // as given to --reference; empty when there is none
    // Absolute, for decoding once the run has entered its run directory.
    std::string absolutePath, absoluteReferencePath;
    // The pixels, only while the picture is measured (decodePicture).
    RGBAImage picture;
    RGBAImage reference;  // of the picture's size

    bool hasReference() const { return !referencePath.empty(); }
};

// Refuses a picture or reference that an output of the run would replace:
// one of the report's files, or a file in the intermediates or crops directory.
bool checkPicturesAreNotOutputs(const std::vector<PictureArgument>& arguments, const OutputPaths& paths,
                                std::string& error);

// Reads every picture's and reference's header, decoding nothing. False
// with the reason for the first that is not a regular file or declares no
// size, or is a reference of another size than its picture, and for two
// pictures that would share a name in the outputs (or take the name "all" of
// the pooled figures).
bool loadPictureInputs(const std::vector<PictureArgument>& arguments, std::vector<PictureInput>& pictures,
                       std::string& error);

// False with the reason when a file the run would write for a picture (its
// intermediate images, <name>-<mode>-<image>.png) would have a name longer
// than the file system takes, or a path longer than the system takes while
// it is staged.
bool checkPictureOutputNames(const std::vector<PictureInput>& pictures, const Options& options,
                             const OutputPaths& paths, std::string& error);

// Decodes every picture and reference once, one at a time, and lets its
// pixels go again. False with the reason for the first that can't be decoded
// or decodes to another size than its header declares.
bool checkPicturesDecode(const std::vector<PictureInput>& pictures, std::string& error);

// The input with its pixels (and its reference's) decoded, for measuring; a
// file that no longer decodes as it did fails a runtime check naming it.
PictureInput decodePicture(const PictureInput& input);

// False with the reason when a picture is wider or higher than `largest`,
// the driver's largest texture.
bool checkPictureSizes(const std::vector<PictureInput>& pictures, int largest, std::string& error);
