// The configurations the tool measures: the viewer's eight presets, the five
// post-process modes at the start-up settings (1x1 scale, one sample), and
// the reference itself, which is measured only on request.
#pragma once

#include <string>
#include <vector>

#include "compare/GLManager.h"

struct Configuration {
    const char* name;    // as given to --configs and shown in the outputs
    int preset;          // applyPreset number; 0 for the reference
    PPAAMode mode;       // written after the preset; keepPresetMode leaves the preset's
};

const PPAAMode keepPresetMode = -1;

// Resolution scale of the reference in each direction; it also runs the
// driver's maximum sample count with every sample shaded.
const int referenceScale = 4;

// The thirteen configurations of a default run, in table order.
const std::vector<Configuration>& defaultConfigurations();
// The reference rendered as a configuration: it must measure as error-free.
const Configuration& referenceConfiguration();
// The configuration of that name, or of a preset's short name ("p8" for
// "p8-best"); null when there is none.
const Configuration* findConfiguration(const std::string& name);

// The five post-process modes at the start-up settings (none ... tpxaa), in
// table order: the configurations that apply to a picture run.
std::vector<const Configuration*> modeConfigurations();
bool isModeConfiguration(const Configuration& configuration);

// Rebuilds glManager's buffer set for the configuration.
void applyConfiguration(const Configuration& configuration, GLManager& manager);
// What the configuration came to on this driver, in the status line's terms:
// "2.0x2.0 OGSSAA, 4xMSAA (4 SSAA), None".
std::string describeSettings(const GLManager& manager);
