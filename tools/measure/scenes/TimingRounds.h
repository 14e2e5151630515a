// Times every measured configuration's cost in rounds: each round times
// every configuration for a few frames, in the round's own shuffled order,
// so a load that comes and goes falls on all of them alike. Each
// configuration keeps a buffer set of its own for the whole timing, put in
// place of the GLManager's for its turn.
#pragma once

#include <vector>

#include "measure/scenes/SceneMeasurement.h"
#include "measure/report/Report.h"

// Times every result (each a distinct configuration) and fills in its cost:
// per figure the median of its rounds (a round's figure the median of its
// frames), the quartiles of every frame it was timed for, the rounds of the
// whole frame's cost for the paired comparisons, and the frames themselves.
// The order's seed is --seed or a new one.
TimingRounds timeInRounds(GLManager& manager, std::vector<ConfigurationResult>& results, const Options& options);
