// How far to trust a cost: the median of the timed frames with their
// interquartile range, and the rule that says when two costs differ by more
// than their noise. Edge errors are exact on a deterministic driver; they
// count as different when the difference shows in the tables' two decimals.
#pragma once

#include <vector>

// The median and the first and third quartiles of a set of timings.
struct Spread {
    double median = 0.0;
    double low = 0.0;   // first quartile
    double high = 0.0;  // third quartile
};

// Quartiles by linear interpolation between the sorted values (the common
// "type 7" definition): one value gives a range of width zero. Fails a
// runtime check on no values.
Spread spreadOf(std::vector<double> values);

// Two costs differ significantly when their interquartile ranges do not
// overlap: the lower one's third quartile lies below the higher one's first.
// Ranges that touch, overlap or contain each other do not.
bool significantlyApart(const Spread& a, const Spread& b);

// Edge errors closer than this (half the tables' last digit) are the same.
const double errorTolerance = 0.005;
// -1 when a is lower by at least errorTolerance, 1 when higher, 0 otherwise.
int compareErrors(double a, double b);
