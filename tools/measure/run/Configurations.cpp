/*
 * Turns a configuration's name into settings and hands those to the GLManager. findConfiguration
 * searches the fixed table and falls back on temporalVariant, which strips the suffix, calls
 * findConfiguration for the rest and keeps what it makes in static storage. Callers hold and
 * compare plain pointers, so an entry once handed out has to stay at its address until the program
 * ends. settings() then merges the preset with the mode and the temporal flag.
 */
#include "measure/run/Configurations.h"

#include <deque>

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
    {"none+taa", 1, PPAA_NONE, true},
    {"smaa+taa", 1, PPAA_SMAA, true},
};

static const char taaSuffix[] = "+taa";

// "+taa" after a name the table has without it, made once per name so that
// a name listed twice is the same configuration.
static const Configuration* temporalVariant(const std::string& name)
{
    // Deques, because push_back leaves existing elements where they are: each variant's name
    // points into a string in names, and callers keep pointers to the variants.
    static std::deque<std::string> names;
    static std::deque<Configuration> variants;
    for (const Configuration& variant : variants)
        if (name == variant.name)
            return &variant;
    const size_t suffix = sizeof(taaSuffix) - 1;
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, taaSuffix) != 0)
        return nullptr;
    // The recursion ends because the name gets shorter each time. "smaa+taa+taa" strips to
    // "smaa+taa", which already has taa and is refused, as "reference+taa" is for its preset 0.
    const Configuration* base = findConfiguration(name.substr(0, name.size() - suffix));
    if (!base || base->taa || base->preset == 0)
        return nullptr;
    names.push_back(name);
    variants.push_back(Configuration{names.back().c_str(), base->preset, base->mode, true});
    return &variants.back();
}

static const Configuration reference = {"reference", 0, PPAA_NONE};

const std::vector<Configuration>& defaultConfigurations() { return configurations; }

const Configuration& referenceConfiguration() { return reference; }

const Configuration* findConfiguration(const std::string& name)
{
    if (name == reference.name)
        return &reference;
    for (const Configuration& configuration : configurations) {
        // The short form stops at the first dash, so "p7-1.5x1.5ogssaa-smaa" answers to "p7".
        const std::string full = configuration.name;
        // A preset also answers to its number alone: "p8" for "p8-best".
        if (name == full || (configuration.mode == keepPresetMode && name == full.substr(0, full.find('-'))))
            return &configuration;
    }
    return temporalVariant(name);
}

bool isModeConfiguration(const Configuration& configuration)
{
    return configuration.preset == 1 && configuration.mode != keepPresetMode && !configuration.taa;
}

std::vector<const Configuration*> modeConfigurations()
{
    std::vector<const Configuration*> modes;
    for (const Configuration& configuration : configurations)
        if (isModeConfiguration(configuration))
            modes.push_back(&configuration);
    return modes;
}

ComparisonSettings Configuration::settings(int maxSamples) const
{
    // The reference takes nothing from a preset: 4 times the size in each direction is 16 times
    // the pixels, each with maxSamples samples.
    if (preset == 0) {
        ComparisonSettings s;
        s.scaleX = float(referenceScale);
        s.scaleY = float(referenceScale);
        s.sampleCount = maxSamples;
        s.sampleShading = 1.0f;
        return s;
    }
    ComparisonSettings s = ::preset(preset, maxSamples).settings;
    if (mode != keepPresetMode)
        s.mode = mode;
    s.taa = taa;
    return s;
}

void applyConfiguration(const Configuration& configuration, GLManager& manager)
{
    manager.applySettings(configuration.settings(manager.maxSamples));
    manager.createBuffers();
}
