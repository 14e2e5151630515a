// How a configuration's frame times are spread: every timed frame as a dot
// on one row per configuration, its cost (the median of its rounds) as a
// bar across the row. A wide or two-humped row is a load that came and
// went; the paired comparison sees through it, the eye should too.
#pragma once

#include <string>
#include <vector>

struct FrameTimes {
    std::string name;            // every name of the configuration
    std::vector<double> frames;  // milliseconds, in the order they were timed
    double cost = 0.0;           // the median of the rounds
};

// The rows as an <svg> element `width` pixels wide, `axis` naming what was
// timed ("frame ms"); its height follows the rows.
std::string frameTimesSvg(const std::vector<FrameTimes>& rows, const std::string& axis, int width);
