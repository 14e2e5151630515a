// The intermediate images of the post-process chains, written on request:
// SMAA's edges and blending weights, the PXAA predicate, and the TPXAA
// predicate with the history target it just wrote.
#pragma once

#include <string>
#include <vector>

#include "compare/GLManager.h"

// Writes <directory>/<configuration>-<image>.png for the current mode's chain,
// at the buffer size, RGB; when an image's alpha channel carries information
// it is written beside it as <...>-alpha.png. Returns the files written.
std::vector<std::string> writeIntermediates(GLManager& manager, const std::string& configuration,
                                            const std::string& directory);
