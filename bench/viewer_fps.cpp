// Frames per second of the whole viewer frame on this machine's GL (llvmpipe
// under Xvfb) for each preset and each post-process mode, what the split
// screen and the magnifier add, and how long a rebuild of the buffer set
// takes next to one frame at the settings it builds.
// Prints Markdown tables. Run: xvfb-run -a build/bench/viewer_fps
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchSession.h"
#include "compare/GLManager.h"
#include "controls/Controls.h"
#include "text/MessageOverlay.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The overlay lines cost text drawing; measure every setting with none showing.
void clearOverlay()
{
    MessageOverlay& overlay = MessageOverlay::instance();
    overlay.firstVisible = unsigned(overlay.messages.size());
    overlay.bandHeight = 0.0f;
}

// Mean seconds per frame after one untimed frame: at least minimumFrames,
// then more until `seconds` have passed or maximumFrames are drawn.
double secondsPerFrame(GLManager& m, int minimumFrames = 10, double seconds = 1.0, int maximumFrames = 500)
{
    clearOverlay();
    m.renderFrame();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (frames < minimumFrames || (secondsSince(start) < seconds && frames < maximumFrames)) {
        m.renderFrame();
        glFinish();
        ++frames;
    }
    return secondsSince(start) / frames;
}

// Milliseconds per frame of each of the views, measured in turns so that a
// change in the machine's load falls on all of them alike: for each view
// the median of seven turns of at least five frames and a fifth of a second.
std::vector<double> millisecondsPerFrameInTurns(GLManager& m, const std::vector<std::function<void()>>& views)
{
    std::vector<std::vector<double>> turns(views.size());
    for (int turn = 0; turn < 7; ++turn)
        for (size_t v = 0; v < views.size(); ++v) {
            views[v]();
            turns[v].push_back(secondsPerFrame(m, 5, 0.2, std::numeric_limits<int>::max()) * 1e3);
        }
    std::vector<double> medians;
    for (std::vector<double>& values : turns) {
        std::sort(values.begin(), values.end());
        medians.push_back(values[values.size() / 2]);
    }
    return medians;
}

// Seconds a step takes, its rebuild included, until the GL has finished it.
double secondsOfStep(const std::function<void()>& step)
{
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    step();
    glFinish();
    return secondsSince(start);
}

std::string describe(const GLManager& m)
{
    char text[128];
    std::snprintf(text, sizeof(text), "%dx%d | %d | %.2f | %s", m.bufferWidth, m.bufferHeight, m.sampleCount,
                  double(m.sampleShading), ppaaModeNames[m.aaManager->mode]);
    return text;
}

}  // namespace

int main()
{
    bench::BenchSession session;
    GLManager& manager = session.manager;
    std::ostringstream out;

    out << "### Frames per preset\n\n| preset | buffer | samples | shading | mode | ms/frame | fps |\n"
           "|---|---|---|---|---|---|---|\n";
    for (int preset = 1; preset <= 8; ++preset) {
        applyPreset(preset);
        const double seconds = secondsPerFrame(manager);
        char row[256];
        std::snprintf(row, sizeof(row), "| %d | %s | %.1f | %.1f |\n", preset, describe(manager).c_str(),
                      seconds * 1e3, 1.0 / seconds);
        out << row;
    }

    out << "\n### Frames per post-process mode (800x600, 1 sample)\n\n| mode | ms/frame | fps |\n|---|---|---|\n";
    applyPreset(1);
    for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
        manager.aaManager->mode = mode;
        const double seconds = secondsPerFrame(manager);
        char row[128];
        std::snprintf(row, sizeof(row), "| %s | %.1f | %.1f |\n", ppaaModeNames[mode], seconds * 1e3, 1.0 / seconds);
        out << row;
    }

    // The split draws two configurations: with the comparison the same as the
    // current one, about twice the frame; the magnifier and the cost line
    // only add the composition of the window picture.
    out << "\n### Split screen and magnifier (the comparison stored from the same preset)\n\n"
           "| preset | one picture ms | split ms | split / one | split at 4x ms | 4x alone ms | cost line alone ms |\n"
           "|---|---|---|---|---|---|---|\n";
    // Rows "1+TAA" and "6+TAA": the preset with temporal anti-aliasing in both halves.
    for (const auto& [preset, temporalAA] : std::vector<std::pair<int, bool>>{{1, false}, {6, false}, {8, false},
                                                                               {1, true}, {6, true}}) {
        applyPreset(preset);
        manager.setTemporalAA(temporalAA);
        storeComparison();
        manager.composer->buildComparison();
        const auto view = [&manager](bool split, int magnification, bool cost) {
            return [&manager, split, magnification, cost] {
                manager.composer->views.split = split;
                manager.composer->views.magnification = magnification;
                manager.composer->views.cost = cost;
            };
        };
        const std::vector<double> ms = millisecondsPerFrameInTurns(
            manager, {view(false, 1, false), view(true, 1, false), view(true, 4, false), view(false, 4, false),
                      view(false, 1, true)});
        view(false, 1, false)();
        manager.composer->deleteComparison();
        char row[256];
        std::snprintf(row, sizeof(row), "| %d%s | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f |\n", preset,
                      temporalAA ? "+TAA" : "", ms[0], ms[1], ms[1] / ms[0], ms[2], ms[3], ms[4]);
        out << row;
    }

    struct Step {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> step;
    };
    const Step steps[] = {
        {"s: 1 -> 2 samples", [] { applyPreset(1); }, incrementSampleCount},
        {"s: 2 -> 4 samples", [] {}, incrementSampleCount},
        {"S: 4 -> 2 samples", [] {}, decrementSampleCount},
        {"w: scale x 1.0 -> 1.5", [] { applyPreset(1); }, increaseScaleX},
        {"w: scale x 1.5 -> 2.0", [] {}, increaseScaleX},
        {"e: scale y 1.0 -> 1.5", [] {}, increaseScaleY},
        {"e: scale y 1.5 -> 2.0", [] {}, increaseScaleY},
        {"e at 2.0 (bound, still rebuilds)", [] {}, increaseScaleY},
        {"preset 1 (same settings again)", [] { applyPreset(1); }, [] { applyPreset(1); }},
        {"preset 3 (2x2 OGSSAA)", [] { applyPreset(1); }, [] { applyPreset(3); }},
        {"preset 7 (1.5x1.5 + SMAA)", [] { applyPreset(1); }, [] { applyPreset(7); }},
        {"preset 8 (2x2, max samples, shading 1)", [] { applyPreset(1); }, [] { applyPreset(8); }},
        {"preset 1 from preset 8", [] { applyPreset(8); }, [] { applyPreset(1); }},
    };
    out << "\n### Rebuilds\n\n| step | rebuilt set | rebuild ms | one frame ms after it |\n|---|---|---|---|\n";
    for (const Step& s : steps) {
        s.prepare();
        const double rebuild = secondsOfStep(s.step);
        const double frame = secondsPerFrame(manager);
        char row[256];
        std::snprintf(row, sizeof(row), "| %s | %dx%d, %d samples | %.1f | %.1f |\n", s.name, manager.bufferWidth,
                      manager.bufferHeight, manager.sampleCount, rebuild * 1e3, frame * 1e3);
        out << row;
    }

    std::fflush(stdout);
    std::printf("\n%s", out.str().c_str());
    return 0;
}
