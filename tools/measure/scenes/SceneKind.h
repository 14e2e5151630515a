// The scene run as it plugs into the run path: the viewer's six scenes
// rendered in every configuration against the supersampled reference.
#pragma once

#include "measure/run/MeasuringRun.h"

RunKind sceneKind(const Options& options);
