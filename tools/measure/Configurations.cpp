/*
 * Keeps a fixed table of measurable configurations, looks them up by name and sets a manager up
 * for one of them. The lookups hand out pointers and references into static storage, so callers
 * may keep them and compare addresses, which is how Measurement.cpp recognises the reference.
 * describeSettings reads the manager, so it belongs after applyConfiguration.
 */
#include "Configurations.h"

#include "app/stuff.h"
#include "controls/Controls.h"

static const std::vector<Configuration> configurations = {
    {"p1-none", 1, keepPresetMode},
    {"p2-4xmsaa", 2, keepPresetMode},
    {"p3-2x2ogssaa", 3, keepPresetMode},
    {"p4-4xsgssaa", 4, keepPresetMode},
    {"p5-fxaa", 5, keepPresetMode},
    {"p6-smaa", 6, keepPresetMode},
    {"p7-1.5x1.5ogssaa-smaa", 7, keepPresetMode},
    {"p8-best", 8, keepPresetMode},
    {"none", 1, PPAA_NONE},
    {"fxaa", 1, PPAA_FXAA},
    {"smaa", 1, PPAA_SMAA},
    {"pxaa", 1, PPAA_PXAA},
    {"tpxaa", 1, PPAA_TPXAA},
};

static const Configuration reference = {"reference", 0, PPAA_NONE};

const std::vector<Configuration>& defaultConfigurations() { return configurations; }

const Configuration& referenceConfiguration() { return reference; }

const Configuration* findConfiguration(const std::string& name)
{
    // The reference is not in the table, so the loop below would miss it.
    if (name == reference.name)
        return &reference;
    for (const Configuration& configuration : configurations) {
        const std::string full = configuration.name;
        // A preset also answers to its number alone: "p8" for "p8-best".
        if (name == full || (configuration.mode == keepPresetMode && name == full.substr(0, full.find('-'))))
            return &configuration;
    }
    return nullptr;
}

bool isModeConfiguration(const Configuration& configuration)
{
    // "p1-none" also has preset 1 but keeps the preset's mode, and the reference names a mode but
    // has preset 0, so neither counts.
    return configuration.preset == 1 && configuration.mode != keepPresetMode;
}

std::vector<const Configuration*> modeConfigurations()
{
    std::vector<const Configuration*> modes;
    for (const Configuration& configuration : configurations)
        if (isModeConfiguration(configuration))
            modes.push_back(&configuration);
    return modes;
}

void applyConfiguration(const Configuration& configuration, GLManager& manager)
{
    if (configuration.preset == 0) {
        manager.scaleX = float(referenceScale);
        manager.scaleY = float(referenceScale);
        manager.sampleCount = manager.maxSamples;
        manager.sampleShading = 1.0f;
        manager.alphaToCoverage = false;
        manager.aaManager->mode = PPAA_NONE;
        manager.createBuffers();
        return;
    }
    applyPreset(configuration.preset);
    // A mode change needs no rebuild, as in the viewer.
    if (configuration.mode != keepPresetMode)
        manager.aaManager->mode = configuration.mode;
}

std::string describeSettings(const GLManager& manager)
{
    // The SSAA figure is the samples times the shaded share, cut to a whole number: 8 samples at
    // 0.25 give 2. The mode indexes the name table, so it must be a real mode, not keepPresetMode.
    return formatString("%.1fx%.1f OGSSAA, %dxMSAA (%d SSAA), %s", manager.scaleX, manager.scaleY,
                        manager.sampleCount, int(float(manager.sampleCount) * manager.sampleShading),
                        ppaaModeNames[manager.aaManager->mode]);
}
