// Where the chart puts each point's name: beside its point, without
// covering another name or point and inside the plot, moving outwards (with
// a leader line drawn by the caller) where the close places are taken.
#pragma once

#include <vector>

struct Box {
    double left, top, right, bottom;  // pixels, y downwards

    bool overlaps(const Box& other) const;
    bool inside(const Box& area) const;
};

struct LabelRequest {
    double x, y;           // the point's centre
    double width, height;  // the label's size
};

struct PlacedLabel {
    Box box;
    bool needsLeader = false;  // placed away from its point: join them with a line
};

// The labels in order, each placed at the nearest free spot around its
// point that lies no nearer another point, trying eight directions at
// growing distances, and at last any free spot of the area (joined to its
// point by a line). Points are discs of `pointRadius`; no label covers one,
// another label or an obstacle (the lines of the chart). Only when the area
// is full does a label land on something, right of its point.
std::vector<PlacedLabel> placeLabels(const std::vector<LabelRequest>& labels, const Box& area, double pointRadius,
                                     const std::vector<Box>& obstacles = {});
