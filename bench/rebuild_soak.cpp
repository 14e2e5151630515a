// Memory across rebuilds of the buffer set. Each soak repeats one kind of
// rebuild, with one frame after each that cycles the post-process mode so
// that every chain's programs are drawn with, and reports resident memory
// after 10, 100 and 1000 rebuilds: right after the rebuild and frame, and
// settled, after a pause of 0.6 s and one more frame, when the allocator has
// returned the blocks it keeps for half a second after they are freed.
// Settled resident memory after 1000 rebuilds should stay within 20 MiB of
// that after the first ten.
// Prints Markdown tables. Run: xvfb-run -a build/bench/rebuild_soak [rebuilds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchSession.h"
#include "compare/GLManager.h"
#include "controls/Controls.h"

namespace {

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
    double residentMiB;  // right after the rebuild and its frame
    double settledMiB;   // after the pause
};

Sample sample(int rebuilds)
{
    const double resident = residentMiB();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The allocator returns what is due at its next call: one frame makes it.
    glManager->renderFrame();
    glFinish();
    return Sample{rebuilds, resident, residentMiB()};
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
    double pausedSeconds = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= marks.back(); ++i) {
        step(i);
        glManager->aaManager->mode = PPAAMode(i % PPAA_MODE_COUNT);
        glManager->renderFrame();
        glFinish();
        if (i == marks[samples.size()]) {
            const auto pause = std::chrono::steady_clock::now();
            samples.push_back(sample(i));
            pausedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - pause).count();
            std::fprintf(stderr, "%s: %d rebuilds, RSS %.1f MiB\n", name, i, samples.back().residentMiB);
        }
    }

    const double msPerRebuild =
        (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - pausedSeconds) * 1e3 /
        marks.back();

    char row[256];
    for (const Sample& s : samples) {
        std::snprintf(row, sizeof(row), "| %s | %d | %.1f | %.1f |\n", name, s.rebuilds, s.residentMiB,
                      s.settledMiB);
        tables += row;
    }
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    const double rebuildsBetween = std::max(last.rebuilds - first.rebuilds, 1);
    const double growth = last.settledMiB - first.settledMiB;
    std::snprintf(row, sizeof(row), "| %s | %+.1f | %s | %+.1f | %+.1f | %.0f |\n", name, growth,
                  growth <= boundMiB ? "yes" : "NO", growth * 1024.0 / rebuildsBetween,
                  last.residentMiB - first.residentMiB, msPerRebuild);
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
    bench::BenchSession session;
    GLManager& manager = session.manager;

    std::string tables, summary;
    manager.scaleX = 2.0f;
    manager.scaleY = 2.0f;
    soak("w at the 2.0 bound", 1, [](int) { increaseScaleX(); }, rebuilds, tables, summary);
    soak("presets 1 to 8 in turn", 8, [](int i) { applyPreset((i - 1) % 8 + 1); }, rebuilds, tables, summary);

    std::printf("\n### Memory across rebuilds (one frame after each)\n\n"
                "| soak | rebuilds | RSS MiB | settled RSS MiB |\n|---|---|---|---|\n%s",
                tables.c_str());
    std::printf("\n### Growth from the first sample to the last\n\n"
                "| soak | settled RSS MiB | within %.0f MiB | settled RSS KiB/rebuild | RSS MiB right after | "
                "ms per rebuild and frame |\n|---|---|---|---|---|---|\n%s",
                boundMiB, summary.c_str());

    return 0;
}
