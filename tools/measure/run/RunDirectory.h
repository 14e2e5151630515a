// The directory jaglens-measure runs in: the viewer's shaders/, textures/
// and font.ttf, as a build stages them in build/run.
#pragma once

#include <string>

// False with a plain reason, and how to name the right directory, when the
// directory does not exist or lacks what the viewer reads.
bool checkRunDirectory(const std::string& directory, std::string& error);
