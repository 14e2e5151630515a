// Frames per second of the whole viewer frame on this machine's GL (llvmpipe
// under Xvfb) for each preset and each post-process mode, and how long a
// rebuild of the buffer set takes next to one frame at the settings it builds.
// Prints Markdown tables. Run: xvfb-run -a build/bench/viewer_fps
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "compare/GLManager.h"
#include "controls/Controls.h"
#include "support/GLTestContext.h"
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

// Mean seconds per frame over at least 10 frames and about one second.
double secondsPerFrame(GLManager& m)
{
    clearOverlay();
    m.renderFrame();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (frames < 10 || (secondsSince(start) < 1.0 && frames < 500)) {
        m.renderFrame();
        glFinish();
        ++frames;
    }
    return secondsSince(start) / frames;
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
    testing_support::stageWorkingDirectory();
    testing_support::openHiddenWindow();
    GLManager manager;
    glManager = &manager;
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

    glManager = nullptr;
    std::fflush(stdout);
    std::printf("\n%s", out.str().c_str());
    testing_support::removeWorkingDirectory();
    return 0;
}
