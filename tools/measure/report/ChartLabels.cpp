#include "measure/report/ChartLabels.h"

#include <algorithm>
#include <cmath>

bool Box::overlaps(const Box& other) const
{
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

bool Box::inside(const Box& area) const
{
    return left >= area.left && right <= area.right && top >= area.top && bottom <= area.bottom;
}

namespace {

const double gap = 3.0;           // between a point and its label
const double distanceStep = 6.0;  // each ring of candidates this much further out
const double leaderDistance = 14.0;  // beyond this the label is joined to its point by a line
const int rings = 30;
const double scanStep = 4.0;

// The label's box in direction (dx, dy), each -1, 0 or 1, at `distance`
// from the point's edge: right of the point for (1, 0), centred above it for (0, -1).
Box boxAround(const LabelRequest& label, int dx, int dy, double distance)
{
    const double left =
        dx > 0 ? label.x + distance : dx < 0 ? label.x - distance - label.width : label.x - label.width / 2;
    const double top =
        dy > 0 ? label.y + distance : dy < 0 ? label.y - distance - label.height : label.y - label.height / 2;
    return {left, top, left + label.width, top + label.height};
}

// Distance from the point to the nearest part of the box.
double distanceTo(const Box& box, double x, double y)
{
    const double dx = std::max({box.left - x, 0.0, x - box.right});
    const double dy = std::max({box.top - y, 0.0, y - box.bottom});
    return std::hypot(dx, dy);
}

// A name beside its point must not lie nearer another point, or it would be read as that one's.
bool nearestToItsOwn(const Box& box, size_t own, const std::vector<LabelRequest>& labels)
{
    const double distance = distanceTo(box, labels[own].x, labels[own].y);
    for (size_t other = 0; other < labels.size(); ++other)
        if (other != own && distanceTo(box, labels[other].x, labels[other].y) < distance)
            return false;
    return true;
}

struct Occupied {
    std::vector<Box> boxes;

    bool free(const Box& box, const Box& area) const
    {
        if (!box.inside(area))
            return false;
        for (const Box& taken : boxes)
            if (box.overlaps(taken))
                return false;
        return true;
    }
};

}  // namespace

std::vector<PlacedLabel> placeLabels(const std::vector<LabelRequest>& labels, const Box& area, double pointRadius,
                                     const std::vector<Box>& obstacles)
{
    Occupied occupied;
    occupied.boxes = obstacles;
    for (const LabelRequest& label : labels)
        occupied.boxes.push_back(
            {label.x - pointRadius, label.y - pointRadius, label.x + pointRadius, label.y + pointRadius});

    static const int directions[8][2] = {{1, 0}, {-1, 0}, {1, -1}, {1, 1}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}};
    std::vector<PlacedLabel> placed;
    for (size_t index = 0; index < labels.size(); ++index) {
        const LabelRequest& label = labels[index];
        PlacedLabel result;
        bool found = false;
        for (int ring = 0; ring < rings && !found; ++ring) {
            const double distance = pointRadius + gap + ring * distanceStep;
            for (const auto& direction : directions) {
                const Box box = boxAround(label, direction[0], direction[1], distance);
                if (occupied.free(box, area) && nearestToItsOwn(box, index, labels)) {
                    result = {box, distance > leaderDistance};
                    found = true;
                    break;
                }
            }
        }
        // Anywhere in the area, the free spot whose centre is nearest the point.
        double nearest = HUGE_VAL;
        for (double top = area.top; !found && top + label.height <= area.bottom; top += scanStep)
            for (double left = area.left; left + label.width <= area.right; left += scanStep) {
                const Box box = {left, top, left + label.width, top + label.height};
                const double distance = std::hypot(left + label.width / 2 - label.x, top + label.height / 2 - label.y);
                if (distance < nearest && occupied.free(box, area)) {
                    nearest = distance;
                    result = {box, true};
                }
            }
        if (!found && nearest == HUGE_VAL)
            result = {boxAround(label, 1, 0, pointRadius + gap), false};
        occupied.boxes.push_back(result.box);
        placed.push_back(result);
    }
    return placed;
}
