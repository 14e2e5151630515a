// Memory across rebuilds of the buffer set. Each soak repeats one kind of
// rebuild, with one frame after each that cycles the post-process mode so
// that every chain's programs are drawn with, and reports resident memory and
// the heap after 10, 100 and 1000 rebuilds. Resident memory after 1000
// rebuilds should stay within 20 MiB of that after the first ten.
// Prints Markdown tables. Run: xvfb-run -a build/bench/rebuild_soak [rebuilds]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compare/GLManager.h"
#include "controls/Controls.h"
#include "support/GLTestContext.h"

namespace {

const double mebibyte = 1024.0 * 1024.0;
const double boundMiB = 20.0;

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

struct Sample {
    int rebuilds;
    double residentMiB;
    double heapInUseMiB; // blocks allocated and not freed, mapped ones included
    double heapHeldMiB;  // what malloc holds from the system, free blocks included
};

Sample sample(int rebuilds)
{
    const struct mallinfo2 info = mallinfo2();
    return Sample{rebuilds, residentMiB(), double(info.uordblks + info.hblkhd) / mebibyte,
                  double(info.arena + info.hblkhd) / mebibyte};
}

// Samples after 10, 100 and 1000 rebuilds, those within the run, and after
// the last; each rounded up to a whole cycle of steps, so that every sample
// sees the same settings.
std::vector<int> sampleMarks(int rebuilds, int cycle)
{
    std::vector<int> marks;
    for (int mark : {10, 100, 1000}) {
        const int whole = (mark + cycle - 1) / cycle * cycle;
        if (whole < rebuilds && (marks.empty() || whole > marks.back()))
            marks.push_back(whole);
    }
    marks.push_back((rebuilds + cycle - 1) / cycle * cycle);
    return marks;
}

// Runs one kind of rebuild, step(i) for i = 1, 2, ..., repeating every `cycle` steps.
void soak(const char* name, int cycle, const std::function<void(int)>& step, int rebuilds, std::string& tables,
          std::string& summary)
{
    const std::vector<int> marks = sampleMarks(rebuilds, cycle);
    std::vector<Sample> samples;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= marks.back(); ++i) {
        step(i);
        glManager->aaManager->mode = PPAAMode(i % PPAA_MODE_COUNT);
        glManager->renderFrame();
        glFinish();
        if (i == marks[samples.size()]) {
            samples.push_back(sample(i));
            std::fprintf(stderr, "%s: %d rebuilds, RSS %.1f MiB\n", name, i, samples.back().residentMiB);
        }
    }

    const double msPerRebuild =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / marks.back();

    char row[256];
    for (const Sample& s : samples) {
        std::snprintf(row, sizeof(row), "| %s | %d | %.1f | %.1f | %.1f |\n", name, s.rebuilds, s.residentMiB,
                      s.heapInUseMiB, s.heapHeldMiB);
        tables += row;
    }
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    const double rebuildsBetween = std::max(last.rebuilds - first.rebuilds, 1);
    const double growth = last.residentMiB - first.residentMiB;
    std::snprintf(row, sizeof(row), "| %s | %+.1f | %s | %+.1f | %+.2f | %+.1f | %.0f |\n", name, growth,
                  growth <= boundMiB ? "yes" : "NO", growth * 1024.0 / rebuildsBetween,
                  (last.heapInUseMiB - first.heapInUseMiB) * 1024.0 / rebuildsBetween,
                  (last.heapHeldMiB - first.heapHeldMiB) * 1024.0 / rebuildsBetween, msPerRebuild);
    summary += row;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rebuilds = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (rebuilds < 1) {
        std::fprintf(stderr, "usage: rebuild_soak [rebuilds, at least 1]\n");
        return 2;
    }
    testing_support::stageWorkingDirectory();
    testing_support::openHiddenWindow();
    GLManager manager;
    glManager = &manager;

    std::string tables, summary;
    manager.scaleX = 2.0f;
    manager.scaleY = 2.0f;
    soak("w at the 2.0 bound", 1, [](int) { increaseScaleX(); }, rebuilds, tables, summary);
    soak("presets 1 to 8 in turn", 8, [](int i) { applyPreset((i - 1) % 8 + 1); }, rebuilds, tables, summary);

    std::printf("\n### Memory across rebuilds (one frame after each)\n\n"
                "| soak | rebuilds | RSS MiB | heap in use MiB | heap held MiB |\n|---|---|---|---|---|\n%s",
                tables.c_str());
    std::printf("\n### Growth from the first sample to the last\n\n"
                "| soak | RSS MiB | within %.0f MiB | RSS KiB/rebuild | heap in use KiB/rebuild | "
                "heap held KiB/rebuild | ms per rebuild and frame |\n|---|---|---|---|---|---|---|\n%s",
                boundMiB, summary.c_str());

    glManager = nullptr;
    testing_support::removeWorkingDirectory();
    return 0;
}
