// The sub-pixel jitter of temporal anti-aliasing: the Halton sequence in
// bases 2 and 3, restarted every jitterSequenceLength frames, as offsets of
// -0.5 to 0.5 pixels from the pixel centre. docs/taa.md gives the figures
// behind the length.
#pragma once

// Element `index` (from 1) of the radical inverse in `base`, in [0, 1).
double haltonValue(int index, int base);

const int jitterSequenceLength = 32;

struct Jitter {
    float x, y;  // in pixels of the buffer drawn into
};

// The offset of the n-th frame (n from 0) of the running sequence.
Jitter haltonJitter(unsigned frame);
