// The pictures of a picture run (--image, --reference): read and checked
// whole before anything is measured or written, so that a bad one ends the
// run at once with the reason, as a bad argument does.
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
    RGBAImage picture;
    std::string referencePath;  // as given to --reference; empty when there is none
    RGBAImage reference;        // of the picture's size

    bool hasReference() const { return !referencePath.empty(); }
};

// Refuses a picture or reference that an output of the run would replace:
// one of the report's files, or a file in the intermediates or crops directory.
bool checkPicturesAreNotOutputs(const std::vector<PictureArgument>& arguments, const OutputPaths& paths,
                                std::string& error);

// Reads every picture and reference. False with the reason for the first
// that is not a regular file, can't be read or decoded, or is a reference of
// another size than its picture, and for two pictures that would share a
// name in the outputs (or take the name "all" of the pooled figures).
bool loadPictureInputs(const std::vector<PictureArgument>& arguments, std::vector<PictureInput>& pictures,
                       std::string& error);

// False with the reason when a picture is wider or higher than `largest`,
// the driver's largest texture.
bool checkPictureSizes(const std::vector<PictureInput>& pictures, int largest, std::string& error);
