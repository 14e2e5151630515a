/*
 * Turns the command line into an Options value and builds the help text. parseOptions fills in the
 * default configurations and scenes, then walks the arguments in option-value pairs, handing
 * values that need checking to a list or number parser. Those return false on failure; the list
 * parsers also write the reason to error, while parseOptions words it for the number parsers.
 * Options holds pointers to configurations, not copies, so the configuration objects must outlive
 * it.
 */
#include "Options.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "SceneCells.h"

// Empty text gives no items, which is how the callers come to see an empty list. "a,,b" gives "a",
// "" and "b", but the comma ending "a," adds nothing, as getline finds no characters after it.
static std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> items;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ','))
        items.push_back(item);
    return items;
}

static bool parseInt(const std::string& text, int low, int high, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the first character it didn't use, so "12x" fails on the x. Empty text
    // needs its own test because it parses as 0 with end at the terminator. A number too large for
    // long comes back as the largest long and fails the range check. On failure value keeps its
    // old content.
    if (text.empty() || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = int(parsed);
    return true;
}

static bool parseFloat(const std::string& text, float& value)
{
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // isfinite turns away "nan" and "inf", and also 1e99, which strtof returns as infinity.
    if (text.empty() || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

static bool parseConfigurations(const std::string& list, Options& options, std::string& error)
{
    // Drops the defaults or an earlier --configs, so the last list given replaces the others. The
    // order of the names is kept.
    options.configurations.clear();
    for (const std::string& name : splitList(list)) {
        const Configuration* configuration = findConfiguration(name);
        if (!configuration) {
            error = "unknown configuration \"" + name + "\"";
            return false;
        }
        for (const Configuration* listed : options.configurations)
            if (listed == configuration) {
                error = "configuration \"" + name + "\" is listed twice";
                return false;
            }
        options.configurations.push_back(configuration);
    }
    if (options.configurations.empty()) {
        error = "--configs needs at least one configuration";
        return false;
    }
    return true;
}

static bool parseScenes(const std::string& list, Options& options, std::string& error)
{
    // Works like parseConfigurations, but stores indices into the scene cells; a negative index
    // from findScene means an unknown name.
    options.scenes.clear();
    for (const std::string& name : splitList(list)) {
        const int scene = findScene(name);
        if (scene < 0) {
            error = "unknown scene \"" + name + "\"";
            return false;
        }
        for (int listed : options.scenes)
            if (listed == scene) {
                error = "scene \"" + name + "\" is listed twice";
                return false;
            }
        options.scenes.push_back(scene);
    }
    if (options.scenes.empty()) {
        error = "--scenes needs at least one scene";
        return false;
    }
    return true;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    // The defaults are appended, so both lists must arrive empty. error must be empty too, since
    // leftover text would suppress the bad-value message below.
    for (const Configuration& configuration : defaultConfigurations())
        options.configurations.push_back(&configuration);
    for (int scene = 0; scene < sceneCount; ++scene)
        options.scenes.push_back(scene);

    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Help ends the parse at once: options before it have been applied, those after it aren't
        // looked at.
        if (option == "--help" || option == "-h") {
            options.help = true;
            return true;
        }
        if (i + 1 >= argc) {
            error = option.rfind("--", 0) == 0 ? option + " needs a value" : "unexpected argument \"" + option + "\"";
            return false;
        }
        // The next argument is taken whatever it looks like, so "--time -5" works and "--csv
        // --help" names a file.
        const std::string value = argv[++i];
        bool valid = true;
        if (option == "--run-dir")
            options.runDirectory = value;
        else if (option == "--configs")
            valid = parseConfigurations(value, options, error);
        else if (option == "--scenes")
            valid = parseScenes(value, options, error);
        else if (option == "--time")
            valid = parseFloat(value, options.time);
        else if (option == "--frames")
            valid = parseInt(value, 2, 1000, options.frames);
        else if (option == "--timing-frames")
            valid = parseInt(value, 1, 10000, options.timingFrames);
        else if (option == "--csv")
            options.csvPath = value;
        else if (option == "--sheet")
            options.sheetPath = value;
        else if (option == "--intermediates")
            options.intermediatesDirectory = value;
        else if (option == "--crop")
            valid = parseInt(value, 8, 200, options.cropSize);
        else if (option == "--zoom")
            valid = parseInt(value, 1, 8, options.zoom);
        else {
            error = "unknown option \"" + option + "\"";
            return false;
        }
        // A list parser has already named the item at fault. An empty error means a number was
        // refused, as with "--zoom 9", where the range ends at 8.
        if (!valid) {
            if (error.empty())
                error = "bad value \"" + value + "\" for " + option;
            return false;
        }
    }
    return true;
}

std::string usageText()
{
    std::ostringstream usage;
    usage << "usage: jaglens-measure [options]\n"
             "Renders the viewer's scenes in every configuration, measures cost, error against a\n"
             "supersampled reference and flicker, and prints a Markdown table.\n"
             "\n"
             "  --run-dir DIR        directory holding shaders/, textures/ and font.ttf (default .)\n"
             "  --configs A,B,...    configurations to measure (default: all but reference)\n"
             "  --scenes A,B,...     scene cells to measure (default: all)\n"
             "  --time T             animation time of the measured frame (default 40)\n"
             "  --frames N           frames in the flicker sequence, 2 to 1000 (default 16)\n"
             "  --timing-frames N    frames timed for the median cost, 1 to 10000 (default 101)\n"
             "  --csv FILE           figures as CSV (default measure.csv)\n"
             "  --sheet FILE         contact sheet PNG (default measure-contact-sheet.png)\n"
             "  --intermediates DIR  also write the chains' intermediate images there\n"
             "  --crop N             contact-sheet crop size in pixels, 8 to 200 (default 80)\n"
             "  --zoom N             contact-sheet magnification, 1 to 8 (default 2)\n"
             "  --help               this text\n"
             "\n"
             "configurations:";
    // The names are read from the tables, so a configuration or scene added there shows up in the
    // help by itself.
    for (const Configuration& configuration : defaultConfigurations())
        usage << " " << configuration.name;
    usage << " " << referenceConfiguration().name << "\nscenes:";
    for (const SceneCell& cell : sceneCells)
        usage << " " << cell.name;
    usage << "\n";
    return usage.str();
}
