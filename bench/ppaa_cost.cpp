// Post-process cost of every mode: the whole AAManager::apply, luma pass
// included, on a frame of the real viewer, at 800 x 600 (scale 1) and
// 1600 x 1200 (scale 2), in milliseconds per frame and as a ratio to the
// None copy, with the targets each mode is held to; beside them temporal
// anti-aliasing's own passes, the velocity pass and the resolve. Prints Markdown.
//
// Each measurement runs frames between two glFinish calls until at least
// measureMicroseconds have passed; the modes are measured in turn for several
// short rounds and the fastest round counts, which keeps out most of the noise
// of other processes sharing the CPU with llvmpipe.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "BenchSession.h"
#include "compare/GLManager.h"
#include "support/GLTestContext.h"

namespace {

const int warmUpFrames = 3;
const int minimumFrames = 3;
const double measureMicroseconds = 0.15e6;
const int rounds = 15;

// The rows of temporal anti-aliasing's passes, after the modes': both, then each alone.
const int taaRow = PPAA_MODE_COUNT;
const int velocityRow = taaRow + 1;
const int resolveRow = taaRow + 2;
const int rowCount = taaRow + 3;

struct Size {
    float scale;
    int width, height;
    double milliseconds[rowCount];
};

// Milliseconds per run of one frame's step, timed as the section above says.
template <class Step>
double millisecondsPerStep(GLManager& manager, Step step, const char* name)
{
    testing_support::setPostProcessState(manager.bufferWidth, manager.bufferHeight);
    for (int frame = 0; frame < warmUpFrames; ++frame)
        step();
    glFinish();
    Timer timer;
    timer.restart();
    int frames = 0;
    while (frames < minimumFrames || timer.elapsedMicroseconds() < measureMicroseconds) {
        step();
        ++frames;
        if (frames >= minimumFrames)
            glFinish();
    }
    glFinish();
    const double microseconds = timer.elapsedMicroseconds();
    RUNTIME_GL_ASSERT("GL error while measuring " << name);
    return microseconds / 1000.0 / frames;
}

double millisecondsPerApply(GLManager& manager, PPAAMode mode)
{
    AAManager& aa = *manager.aaManager;
    aa.mode = mode;
    return millisecondsPerStep(
        manager, [&] { aa.apply(manager.resolveBuffer, manager.outputBuffer); }, ppaaModeNames[mode]);
}

// The velocity pass and the resolve, in frames that continue the history
// with the scenes moving at 60 frames a second.
double millisecondsPerTemporalAA(GLManager& manager)
{
    manager.temporalAA = true;
    const double milliseconds = millisecondsPerStep(
        manager,
        [&] {
            manager.taaStage->lastFrame = manager.frameNumber - 1;
            manager.animationTime += GLManager::animationFrameStep;
            manager.drawTemporalAA(manager.settings(), manager.currentBuffers());
        },
        "TAA");
    manager.temporalAA = false;
    return milliseconds;
}

// The velocity pass alone, of the same frames.
double millisecondsPerVelocityPass(GLManager& manager)
{
    return millisecondsPerStep(
        manager,
        [&] {
            const float previousTime = manager.animationTime;
            manager.animationTime += GLManager::animationFrameStep;
            manager.drawVelocityPass(manager.currentBuffers(), previousTime);
        },
        "the TAA velocity pass");
}

// The resolve alone, of a moving frame, on the motion the last velocity pass left.
double millisecondsPerResolve(GLManager& manager)
{
    TAAStage& taa = *manager.taaStage;
    return millisecondsPerStep(
        manager, [&] { taa.resolve(taa.chainOutput, manager.outputBuffer, TAAStage::moving); }, "the TAA resolve");
}

void measure(GLManager& manager, Size& size)
{
    manager.scaleX = manager.scaleY = size.scale;
    manager.createBuffers();
    // One real frame fills resolveBuffer with the six scenes, labels and text.
    manager.renderFrame();
    size.width = manager.bufferWidth;
    size.height = manager.bufferHeight;
    std::fill(std::begin(size.milliseconds), std::end(size.milliseconds), 1e30);
    for (int round = 0; round < rounds; ++round) {
        for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode)
            size.milliseconds[mode] = std::min(size.milliseconds[mode], millisecondsPerApply(manager, mode));
        size.milliseconds[taaRow] = std::min(size.milliseconds[taaRow], millisecondsPerTemporalAA(manager));
        size.milliseconds[velocityRow] = std::min(size.milliseconds[velocityRow], millisecondsPerVelocityPass(manager));
        size.milliseconds[resolveRow] = std::min(size.milliseconds[resolveRow], millisecondsPerResolve(manager));
    }
}

// Other processes slow llvmpipe down: the load shows how far to trust a run.
std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one + " (1 min), " + five + " (5 min)";
}

struct Target {
    const char* text;
    int row, base;
    double limit;
};

}  // namespace

int main()
{
    bench::BenchSession session;
    GLManager& manager = session.manager;
    manager.animate = false;
    Size sizes[] = {{1.0f, 0, 0, {}}, {2.0f, 0, 0, {}}};
    for (Size& size : sizes)
        measure(manager, size);

    std::printf("AAManager::apply per frame (luma pass included), %s, %u hardware threads, load %s\n\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), std::thread::hardware_concurrency(),
                loadAverage().c_str());
    std::printf("| mode |");
    for (const Size& size : sizes)
        std::printf(" %dx%d ms | x None |", size.width, size.height);
    std::printf("\n|---|");
    for (size_t i = 0; i < std::size(sizes); ++i)
        std::printf("---:|---:|");
    std::printf("\n");
    for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
        std::printf("| %s |", ppaaModeNames[mode]);
        for (const Size& size : sizes)
            std::printf(" %.2f | %.2f |", size.milliseconds[mode], size.milliseconds[mode] / size.milliseconds[PPAA_NONE]);
        std::printf("\n");
    }
    const std::pair<int, const char*> taaRows[] = {
        {taaRow, "TAA (velocity pass + resolve)"}, {velocityRow, "TAA velocity pass"}, {resolveRow, "TAA resolve"}};
    for (const auto& [row, name] : taaRows) {
        std::printf("| %s |", name);
        for (const Size& size : sizes)
            std::printf(" %.2f | %.2f |", size.milliseconds[row], size.milliseconds[row] / size.milliseconds[PPAA_NONE]);
        std::printf("\n");
    }

    const Target targets[] = {{"FXAA <= 3x None", PPAA_FXAA, PPAA_NONE, 3},
                              {"SMAA <= 6x None", PPAA_SMAA, PPAA_NONE, 6},
                              {"SMAA <= 2x FXAA", PPAA_SMAA, PPAA_FXAA, 2},
                              {"PXAA <= SMAA", PPAA_PXAA, PPAA_SMAA, 1},
                              {"TPXAA <= 1.25x PXAA", PPAA_TPXAA, PPAA_PXAA, 1.25},
                              {"TAA's passes <= 0.6x SMAA", taaRow, PPAA_SMAA, 0.6}};
    std::printf("\n| target |");
    for (const Size& size : sizes)
        std::printf(" %dx%d |", size.width, size.height);
    std::printf("\n|---|");
    for (size_t i = 0; i < std::size(sizes); ++i)
        std::printf("---|");
    std::printf("\n");
    for (const Target& target : targets) {
        std::printf("| %s |", target.text);
        for (const Size& size : sizes) {
            const double ratio = size.milliseconds[target.row] / size.milliseconds[target.base];
            std::printf(" %.2fx %s |", ratio, ratio <= target.limit ? "met" : "missed");
        }
        std::printf("\n");
    }

    return 0;
}
