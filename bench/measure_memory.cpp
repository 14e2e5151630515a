// What jaglens-measure --image holds and takes per picture: pictures of
// 1024 x 1024, 2048 x 2048 and 4096 x 4096 pixels (diagonal hard edges, no
// reference, then the same with itself as reference) through every mode,
// three timed frames each. For each: the tool's peak resident memory (its
// own, from wait4), the wall time, and the run's estimate that it prints
// before measuring; then the bytes per pixel between the smallest and the
// largest picture, which leaves out what every run holds.
// Run: xvfb-run -a build/bench/measure_memory
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "gl/RGBAImage.h"
#include "support/GLTestContext.h"

namespace fs = std::filesystem;

namespace {

struct Measured {
    long peakKilobytes = 0;
    double seconds = 0.0;
    std::string estimate;  // the tool's own line
};

Measured measure(const std::vector<std::string>& arguments)
{
    const std::string binary = (fs::path(JAGLENS_BINARY).parent_path() / "tools" / "jaglens-measure").string();
    std::fflush(stdout);  // or the child writes the table's buffered start again
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout) || !freopen("bench-stderr.txt", "w", stderr))
            _exit(127);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    wait4(child, &status, 0, &usage);
    Measured measured;
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peakKilobytes = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
    const std::string err = testing_support::readWholeFile("bench-stderr.txt");
    const size_t at = err.find("estimated ");
    measured.estimate = at == std::string::npos ? "-" : err.substr(at + 10, err.find('\n', at) - at - 10);
    return measured;
}

}  // namespace

int main()
{
    testing_support::stageWorkingDirectory();
    const std::vector<int> sides = {1024, 2048, 4096};
    std::printf("| picture | reference | peak RSS MB | wall s | the tool's estimate |\n|---|---|---:|---:|---|\n");
    for (bool reference : {false, true}) {
        std::vector<Measured> runs;
        for (int side : sides) {
            RGBAImage picture(side, side);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    uint8_t* pixel = picture.at(x, y);
                    const uint8_t level = ((x + 2 * y) / 37) % 2 ? 230 : 20;
                    pixel[0] = level;
                    pixel[1] = uint8_t(x * 7);
                    pixel[2] = 128;
                    pixel[3] = 255;
                }
            const std::string name = "picture-" + std::to_string(side) + ".png";
            std::string reason;
            if (!picture.savePNG(name, 3, reason)) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), reason.c_str());
                return 1;
            }
            std::vector<std::string> arguments = {"--run-dir", testing_support::workingDirectory(), "--timing-frames",
                                                  "3", "--out", "bench-report", "--image", name};
            if (reference)
                arguments.insert(arguments.end(), {"--reference", name});
            runs.push_back(measure(arguments));
            std::printf("| %dx%d | %s | %.0f | %.1f | %s |\n", side, side, reference ? "itself" : "none",
                        runs.back().peakKilobytes / 1024.0, runs.back().seconds, runs.back().estimate.c_str());
            std::fflush(stdout);
        }
        const double pixels = double(sides.back()) * sides.back() - double(sides.front()) * sides.front();
        std::printf("| bytes per pixel | %s | %.1f | | |\n", reference ? "itself" : "none",
                    (runs.back().peakKilobytes - runs.front().peakKilobytes) * 1024.0 / pixels);
    }
    return 0;
}
