// The configurations the tool measures: the viewer's eight presets, the five
// post-process modes at the start-up settings (1x1 scale, one sample), None
// and SMAA with temporal anti-aliasing, and the reference itself, which is
// measured only on request. Any preset or mode also takes "+taa" after its
// name ("pxaa+taa", "p4+taa").
#pragma once

#include <string>
#include <vector>

#include "compare/GLManager.h"

struct Configuration {
    const char* name;    // as given to --configs and shown in the outputs
    int preset;          // the viewer's preset number; 0 for the reference
    PPAAMode mode;       // in place of the preset's; keepPresetMode leaves the preset's
    bool taa = false;    // temporal anti-aliasing after the mode: "+taa" after the name

    // The settings it stands for on a driver offering maxSamples.
    ComparisonSettings settings(int maxSamples) const;
};

const PPAAMode keepPresetMode = -1;

// Resolution scale of the reference in each direction; it also runs the
// driver's maximum sample count with every sample shaded.
const int referenceScale = 4;

// The fifteen configurations of a default run, in table order.
const std::vector<Configuration>& defaultConfigurations();
// The reference rendered as a configuration: it must measure as error-free.
const Configuration& referenceConfiguration();
// The configuration of that name, or of a preset's short name ("p8" for
// "p8-best"); null when there is none.
const Configuration* findConfiguration(const std::string& name);

// The five post-process modes at the start-up settings (none ... tpxaa), in
// table order: the configurations that apply to a picture run (a picture
// has no frames before it for temporal anti-aliasing).
std::vector<const Configuration*> modeConfigurations();
bool isModeConfiguration(const Configuration& configuration);

// Gives the manager the configuration's settings and rebuilds its buffer set.
void applyConfiguration(const Configuration& configuration, GLManager& manager);
