/*
 * Reads the command line into Options and stops with a message in error at the first thing it
 * refuses. parseOptions fills in defaults, lets cxxopts split the arguments into text, then walks
 * the table in valueOptions, whose take functions convert and check each value and write it to its
 * field. The repeatable options bypass that table: takePictures and takeBaselines go through the
 * arguments in command-line order. checkPictureRun comes last, because it needs both the pictures
 * and the chosen configurations. After a refusal the options may be partly filled in.
 */
#include "measure/run/Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include <cxxopts.hpp>

#include "scenes/SceneCells.h"
#include "app/stuff.h"

namespace {

// Every value is taken as text and converted here, so that a bad one is
// reported with the option it belongs to and the values it may take.
struct ValueOption {
    const char* name;
    const char* valueName;
    const char* help;
    // Stores the converted value and returns true, or returns false with what the option accepts
    // in error, worded to follow "bad value ... for --name: ".
    std::function<bool(const std::string& value, Options& options, std::string& error)> take;
};

std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> items;
    std::stringstream stream(list);
    std::string item;
    // "a,,b" gives an empty middle item, which parseConfigurations refuses as an unknown name. An
    // empty list gives no items at all, and a single comma after the last name adds none.
    while (std::getline(stream, item, ','))
        items.push_back(item);
    return items;
}

bool parseInt(const std::string& text, int low, int high, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so *end catches "12x"; an empty text
    // leaves end at the terminator and needs its own test. A number too large for long comes back
    // as the largest long and fails the range check. As low and high are ints, the cast below
    // loses nothing.
    if (text.empty() || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = int(parsed);
    return true;
}

auto wholeNumber(int Options::*field, int low, int high)
{
    // Captures by value, because the returned function outlives this call and its parameters. For
    // --frames 1 the user reads: bad value "1" for --frames: a whole number from 2 to 1000.
    return [=](const std::string& value, Options& options, std::string& error) {
        if (parseInt(value, low, high, options.*field))
            return true;
        error = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    };
}

auto path(std::string Options::*field)
{
    return [=](const std::string& value, Options& options, std::string& error) {
        if (value.empty()) {
            error = "an empty path names no file";
            return false;
        }
        options.*field = value;
        return true;
    };
}

bool parseTime(const std::string& value, Options& options, std::string& error)
{
    char* end = nullptr;
    const float parsed = std::strtof(value.c_str(), &end);
    // strtof accepts "nan" and "inf" and turns an overflow such as 1e99 into infinity. isfinite
    // refuses them all; the comparison with largestTime alone would let NaN through.
    if (value.empty() || *end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > largestTime) {
        error = formatString("a finite number from %g to %g (further from 0, single precision can't keep frames "
                             "1/6 apart)",
                             double(-largestTime), double(largestTime));
        return false;
    }
    options.time = parsed;
    return true;
}

bool parseSeed(const std::string& value, Options& options, std::string& error)
{
    char* end = nullptr;
    // strtoull reports overflow through errno but does not reset it on success, so an ERANGE left
    // from earlier would refuse a good seed.
    errno = 0;
    const unsigned long long parsed = std::strtoull(value.c_str(), &end, 10);
    // strtoull takes a minus sign and wraps around: "-18446744073709551615" would come out as 1.
    // Asking for a digit first rules out signs and leading spaces. The cast is there because
    // isdigit is undefined for negative char values.
    if (value.empty() || !std::isdigit((unsigned char)value[0]) || *end != '\0' || errno == ERANGE ||
        parsed > largestSeed) {
        error = formatString("a whole number from 0 to %llu", (unsigned long long)largestSeed);
        return false;
    }
    // Never negative, which matters because timingSeed reads a negative number as a request for a
    // new seed.
    options.seed = int64_t(parsed);
    return true;
}

bool parsePixelsPerDegree(const std::string& value, Options& options, std::string& error)
{
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    // A negated range, so that NaN, which fails both comparisons, is refused too. The example in
    // the message works out as 3840 pixels over 0.7 m seen from 0.7 m: 3840 * pi / 180 = 67.02.
    if (value.empty() || *end != '\0' || !(parsed >= 1.0 && parsed <= 1000.0)) {
        error = "a number of pixels per degree of visual angle from 1 to 1000 (67.02: a 4K monitor 0.7 m wide "
                "seen from 0.7 m)";
        return false;
    }
    options.pixelsPerDegree = parsed;
    return true;
}

bool parseChartError(const std::string& value, Options& options, std::string& error)
{
    if (value == "edge")
        options.chartError = ChartError::edgeMae;
    else if (value == "flip")
        options.chartError = ChartError::flip;
    else {
        error = "edge (edge MAE) or flip (mean LDR-FLIP)";
        return false;
    }
    return true;
}

bool parseConfigurations(const std::string& list, Options& options, std::string& error)
{
    // The defaults that parseOptions put here make way for the list, whose order is kept.
    options.configurations.clear();
    for (const std::string& name : splitList(list)) {
        const Configuration* configuration = findConfiguration(name);
        if (!configuration) {
            error = "unknown configuration \"" + name + "\"";
            return false;
        }
        // Compares entries, not spellings: "p8,p8-best" finds the same entry twice and is refused.
        for (const Configuration* listed : options.configurations)
            if (listed == configuration) {
                error = "configuration \"" + name + "\" is listed twice";
                return false;
            }
        options.configurations.push_back(configuration);
    }
    // Only an empty list gets here without an entry, since each item either adds one or has
    // already returned.
    if (options.configurations.empty()) {
        error = "at least one configuration";
        return false;
    }
    return true;
}

bool parseScenes(const std::string& list, Options& options, std::string& error)
{
    options.scenes.clear();
    for (const std::string& name : splitList(list)) {
        // Scenes are kept as indices; a negative one means that the name is unknown.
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
        error = "at least one scene";
        return false;
    }
    return true;
}

const std::vector<ValueOption>& valueOptions()
{
    // One row per option that takes a single value. A row serves both the help text and the
    // parsing, in table order, so of two bad values the one whose row comes first is reported,
    // whatever their order on the command line. The ranges and defaults in the help are plain
    // text: a changed limit has to be changed there as well.
    static const std::vector<ValueOption> table = {
        {"run-dir", "DIR", "directory holding shaders/, textures/ and font.ttf (default .)",
         path(&Options::runDirectory)},
        {"out", "DIR", "directory of every output: table, CSV, contact sheet, crops, intermediates, "
                       "HTML page, written whole when the run is complete (default measure-report)",
         path(&Options::outDirectory)},
        {"configs", "A,B,...", "configurations to measure, in this order (default: all but reference)",
         parseConfigurations},
        {"scenes", "A,B,...", "scene cells to measure (default: all)", parseScenes},
        {"time", "T", "animation time of the measured frame, -16000 to 16000 (default 40)", parseTime},
        {"frames", "N", "frames in the flicker sequence, 2 to 1000 (default 16)",
         wholeNumber(&Options::frames, 2, 1000)},
        {"timing-frames", "N", "frames timed per configuration, three a round, 1 to 10000 (default 101)",
         wholeNumber(&Options::timingFrames, 1, 10000)},
        {"seed", "N", "seed of the order the configurations are timed in, round by round, 0 to 4294967295 "
                      "(default: a new one each run, recorded in measure-run.txt)",
         parseSeed},
        {"csv", "FILE", "figures as CSV (default OUT/measure.csv)", path(&Options::csvPath)},
        {"sheet", "FILE", "contact sheet PNG (default OUT/contact-sheet.png)", path(&Options::sheetPath)},
        {"intermediates", "DIR", "the chains' intermediate images (default OUT/intermediates)",
         path(&Options::intermediatesDirectory)},
        {"crop", "N", "contact-sheet crop size in pixels, 8 to 200 (default 80)",
         wholeNumber(&Options::cropSize, 8, 200)},
        {"zoom", "N", "contact-sheet magnification, 1 to 8 (default 2)", wholeNumber(&Options::zoom, 1, 8)},
        {"ppd", "N", "FLIP's viewing condition in pixels per degree of visual angle, 1 to 1000 (default 67.02)",
         parsePixelsPerDegree},
        {"error", "FIGURE", "the chart's error axis: edge (edge MAE) or flip (mean LDR-FLIP) (default edge)",
         parseChartError},
    };
    return table;
}

// A value that is missing or is the next option: "--csv --sheet x" means a
// forgotten value, not a file named "--sheet".
bool looksLikeOption(const std::string& value) { return value.rfind("--", 0) == 0; }

// --image and --reference in the order given: each --reference belongs to
// the --image before it.
bool takePictures(const cxxopts::ParseResult& result, Options& options, std::string& error)
{
    // arguments() keeps the command-line order, which looking options up by name would lose.
    // "--image a --reference b --image c" becomes {a, b} and {c, ""}.
    for (const cxxopts::KeyValue& argument : result.arguments()) {
        const bool picture = argument.key() == "image";
        if (!picture && argument.key() != "reference")
            continue;
        const std::string flag = "--" + argument.key();
        if (looksLikeOption(argument.value())) {
            error = flag + " needs a value";
            return false;
        }
        // An empty reference in a PictureArgument stands for none given, so an empty value has to
        // be stopped before it is stored.
        if (argument.value().empty()) {
            error = "bad value \"\" for " + flag + ": an empty path names no file";
            return false;
        }
        if (picture) {
            options.pictures.push_back({argument.value(), ""});
            continue;
        }
        if (options.pictures.empty()) {
            error = "--reference " + argument.value() + " belongs to no picture: give it after its --image";
            return false;
        }
        // Refers to the element inside the vector, so the assignment below completes the picture
        // already stored.
        PictureArgument& last = options.pictures.back();
        if (!last.reference.empty()) {
            error = "--image " + last.picture + " has two references, " + last.reference + " and " +
                    argument.value();
            return false;
        }
        last.reference = argument.value();
    }
    return true;
}

// Every --baseline in the order given, oldest first: the last is the one
// the figures are compared with, all of them the chart's arrows.
bool takeBaselines(const cxxopts::ParseResult& result, Options& options, std::string& error)
{
    for (const cxxopts::KeyValue& argument : result.arguments()) {
        if (argument.key() != "baseline")
            continue;
        if (looksLikeOption(argument.value())) {
            error = "--baseline needs a value";
            return false;
        }
        if (argument.value().empty()) {
            error = "bad value \"\" for --baseline: an empty path names no file";
            return false;
        }
        for (const std::string& given : options.baselineHistory)
            if (given == argument.value()) {
                error = "--baseline " + given + " is given twice";
                return false;
            }
        options.baselineHistory.push_back(argument.value());
    }
    // Counted after the loop, so that the message can give the full number.
    if (options.baselineHistory.size() > largestBaselineHistory) {
        error = formatString("--baseline is given %zu times; a history of at most %zu runs keeps the chart legible",
                             options.baselineHistory.size(), largestBaselineHistory);
        return false;
    }
    // back() is undefined on an empty vector; without a --baseline the directory keeps the value
    // it had.
    if (!options.baselineHistory.empty())
        options.baselineDirectory = options.baselineHistory.back();
    return true;
}

// A picture run measures whole pictures through the post-process modes
// alone: what selects scenes, animation times or presets does not apply.
bool checkPictureRun(const cxxopts::ParseResult& result, Options& options, std::string& error)
{
    // Asks cxxopts what was given, because the fields can't tell: options.scenes, for one, is
    // filled with every scene by default.
    for (const char* option : {"scenes", "time", "frames", "paused"})
        if (result.count(option)) {
            error = std::string("--") + option + " does not apply to pictures (--image): they are measured whole, "
                                                 "as one still frame";
            return false;
        }
    // Without --configs the list still holds the defaults, presets included, which the check below
    // would refuse. The modes replace it instead.
    if (!result.count("configs")) {
        options.configurations = modeConfigurations();
        return true;
    }
    // Turns away presets, the reference and whatever has temporal anti-aliasing: "none+taa" is
    // refused although "none" is accepted.
    for (const Configuration* configuration : options.configurations)
        if (!isModeConfiguration(*configuration)) {
            error = std::string("--configs with --image takes only the post-process modes none, fxaa, smaa, pxaa "
                                "and tpxaa, not \"") +
                    configuration->name + "\"";
            return false;
        }
    return true;
}

cxxopts::Options commandLine()
{
    // Built anew by both parseOptions and usageText, so the help lists exactly the options that
    // are parsed.
    cxxopts::Options line("jaglens-measure",
                          "Renders the viewer's scenes in every configuration, measures cost, error against a\n"
                          "supersampled reference and flicker, prints a Markdown table and writes a report.\n"
                          "With --image, measures the given pictures through the post-process modes instead.\n");
    line.custom_help("[options]");
    line.set_width(100);
    // Unknown options come back in unmatched(), to be reported by their full name.
    line.allow_unrecognised_options();
    auto adder = line.add_options();
    adder("h,help", "this text");
    adder("version", "the version of the tool");
    adder("paused", "measure the animation paused at --time: every frame of the sequence at that time, temporal "
                    "anti-aliasing after 64 paused frames");
    // Declared as strings throughout, so that cxxopts converts nothing and the take functions word
    // the errors.
    for (const ValueOption& option : valueOptions())
        adder(option.name, option.help, cxxopts::value<std::string>(), option.valueName);
    // This option and the two after it may be repeated. They stay out of the table because
    // parseOptions refuses a table option given more than once.
    adder("image", "measure this picture (PNG or TGA) instead of the scenes, through the five post-process modes "
                   "at its own size; repeatable",
          cxxopts::value<std::string>(), "PICTURE");
    adder("reference", "the reference of the --image before it, of the same size (e.g. a supersampled render)",
          cxxopts::value<std::string>(), "PICTURE");
    adder("baseline", "an earlier report directory to compare with: the change of every figure, and whether it goes "
                      "beyond the noise; repeatable, oldest first, for a short history the chart draws as arrows "
                      "(the last is the one compared with)",
          cxxopts::value<std::string>(), "DIR");
    return line;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    // The defaults go in first, and --configs or --scenes clears them when given. The pointers
    // lead to static entries, so they remain valid after this function returns.
    for (const Configuration& configuration : defaultConfigurations())
        options.configurations.push_back(&configuration);
    for (int scene = 0; scene < sceneCount; ++scene)
        options.scenes.push_back(scene);

    cxxopts::Options line = commandLine();
    try {
        const cxxopts::ParseResult result = line.parse(argc, argv);
        // Unknown options first, then the values, and only then stray words: in
        // "--csv --sheet x" the x is stray because --csv took "--sheet".
        for (const std::string& argument : result.unmatched())
            if (argument.size() > 1 && argument[0] == '-') {
                error = "unknown option \"" + argument + "\"";
                return false;
            }
        // These flags are only recorded. The values are still checked afterwards, so a bad one
        // makes the function return false even beside --help.
        options.help = result.count("help") > 0;
        options.version = result.count("version") > 0;
        options.paused = result.count("paused") > 0;
        for (const ValueOption& option : valueOptions()) {
            const std::string flag = std::string("--") + option.name;
            const size_t count = result.count(option.name);
            if (count == 0)
                continue;
            // Without this test a repeated option would pass unnoticed, as only one of its values
            // is read below.
            if (count > 1) {
                error = flag + " is given more than once";
                return false;
            }
            const std::string value = result[option.name].as<std::string>();
            // Tested before take, so that a forgotten value is reported as missing and not as bad.
            // Only a double dash counts, which lets the -5 of "--time -5" reach parseTime.
            if (looksLikeOption(value)) {
                error = flag + " needs a value";
                return false;
            }
            std::string expected;
            if (!option.take(value, options, expected)) {
                error = "bad value \"" + value + "\" for " + flag + ": " + expected;
                return false;
            }
        }
        if (!takePictures(result, options, error) || !takeBaselines(result, options, error))
            return false;
        // A lone "-" ends up here as well, since the test for unknown options asks for more than
        // one character.
        if (!result.unmatched().empty()) {
            error = "unexpected argument \"" + result.unmatched().front() + "\"";
            return false;
        }
        // Has to follow the table loop and takePictures: only now are the pictures known and the
        // list from --configs in place.
        if (!options.pictures.empty() && !checkPictureRun(result, options, error))
            return false;
    } catch (const cxxopts::exceptions::missing_argument&) {
        // cxxopts takes whatever follows an option as its value, so only the
        // last argument can lack one.
        error = std::string(argv[argc - 1]) + " needs a value";
        return false;
    } catch (const cxxopts::exceptions::exception& bad) {
        // The base class has to come after missing_argument, because the first handler that
        // matches is the one that runs.
        error = bad.what();
        return false;
    }
    return true;
}

std::string usageText()
{
    std::ostringstream usage;
    usage << commandLine().help()
          << "\nconfigurations (the presets also by their first part, p1 to p8; any preset or mode with "
             "temporal anti-aliasing by \"+taa\" after its name):";
    // Names are read from the table, so a configuration added there appears in the help by itself.
    // The reference is appended separately, as the default table does not hold it.
    for (const Configuration& configuration : defaultConfigurations())
        usage << " " << configuration.name;
    usage << " " << referenceConfiguration().name << "\nscenes:";
    for (const SceneCell& cell : sceneCells)
        usage << " " << cell.name;
    usage << "\n";
    return usage.str();
}
