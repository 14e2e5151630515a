#include "taa/HaltonJitter.h"

double haltonValue(int index, int base)
{
    double value = 0.0, digitWeight = 1.0;
    for (int i = index; i > 0; i /= base) {
        digitWeight /= base;
        value += digitWeight * (i % base);
    }
    return value;
}

// The sequence starts at element 1: element 0 is (0, 0), the pixel's corner
// on both axes at once.
Jitter haltonJitter(unsigned frame)
{
    const int index = int(frame % unsigned(jitterSequenceLength)) + 1;
    return Jitter{float(haltonValue(index, 2) - 0.5), float(haltonValue(index, 3) - 0.5)};
}
