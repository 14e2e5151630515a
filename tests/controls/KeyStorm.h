// The driver of the key-storm soaks: frames of the viewer under random key
// releases (fixed seed), a check after every frame. Each soak keeps its own
// table of keys and its own check.
#pragma once

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare/ViewerTestFixture.h"

namespace viewer_testing {

struct KeyStorm {
    // Drawn with equal odds: a key listed twice comes twice as often.
    std::vector<int> keys;
    unsigned seed;
    int frames;
    // A release every 1 to longestGap frames, with Shift held half the time.
    int longestGap;
};

// A letter as typed ("a", "A" with Shift), any other key by its GLFW code ("S-262" with Shift).
inline std::string keyInHistory(int key, int mods)
{
    const bool shift = mods & GLFW_MOD_SHIFT;
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return std::string(1, char(shift ? key : std::tolower(key)));
    return (shift ? "S-" : "") + std::to_string(key);
}

class KeyStormTest : public ViewerTest {
protected:
    // Runs the storm from frame 0; check(frame) after each frame. The first
    // failed check ends it, named with its frame and the keys released so far.
    template <class Check>
    testing::AssertionResult runStorm(const KeyStorm& storm, Check check)
    {
        std::mt19937 random(storm.seed);
        std::uniform_int_distribution<int> pickKey(0, int(storm.keys.size()) - 1);
        std::uniform_int_distribution<int> framesToNextKey(1, storm.longestGap);
        std::bernoulli_distribution shift(0.5);

        std::string history;
        int nextKeyAt = 0;
        releases = 0;
        for (int frame = 0; frame < storm.frames; ++frame) {
            if (frame == nextKeyAt) {
                const int key = storm.keys[pickKey(random)];
                const int mods = shift(random) ? GLFW_MOD_SHIFT : 0;
                history += keyInHistory(key, mods) + " ";
                release(key, mods);
                ++releases;
                nextKeyAt += framesToNextKey(random);
            }
            m.renderFrame();
            if (testing::AssertionResult checked = check(frame); !checked)
                return testing::AssertionFailure()
                       << "after frame " << frame << ": " << checked.message() << "\nkeys so far: " << history;
        }
        return testing::AssertionSuccess();
    }

    // Key releases in the last storm.
    int releases = 0;
};

}  // namespace viewer_testing
