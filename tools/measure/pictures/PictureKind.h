// The picture run (--image) as it plugs into the run path: every picture
// through the viewer's post-process stage in every mode.
#pragma once

#include <vector>

#include "measure/pictures/PictureInputs.h"
#include "measure/run/MeasuringRun.h"

RunKind pictureKind(const Options& options, const std::vector<PictureInput>& pictures);
