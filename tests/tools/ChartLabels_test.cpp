// The chart's names: every one placed inside the plot, covering no point,
// no other name and no line, for points spread out, crowded together and
// stacked on one spot (a seeded generator gives the crowds).
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "measure/report/ChartLabels.h"

namespace {

const Box area = {60, 30, 1230, 400};
const double radius = 6.5;

struct Crowd {
    const char* name;
    std::vector<LabelRequest> labels;
    std::vector<Box> obstacles;
};

std::vector<LabelRequest> randomLabels(unsigned seed, int count, const Box& within)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> x(within.left, within.right), y(within.top, within.bottom);
    std::uniform_int_distribution<int> characters(4, 24);
    std::vector<LabelRequest> labels;
    for (int i = 0; i < count; ++i)
        labels.push_back({x(generator), y(generator), characters(generator) * 7.3 + 4, 15});
    return labels;
}

void expectNoOverlaps(const Crowd& crowd)
{
    const std::vector<PlacedLabel> placed = placeLabels(crowd.labels, area, radius, crowd.obstacles);
    ASSERT_EQ(placed.size(), crowd.labels.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Box& box = placed[i].box;
        EXPECT_TRUE(box.inside(area)) << crowd.name << " label " << i;
        EXPECT_NEAR(box.right - box.left, crowd.labels[i].width, 1e-9);
        for (size_t j = 0; j < placed.size(); ++j) {
            if (j != i) {
                EXPECT_FALSE(box.overlaps(placed[j].box)) << crowd.name << " labels " << i << " and " << j;
            }
            const LabelRequest& point = crowd.labels[j];
            EXPECT_FALSE(box.overlaps({point.x - radius, point.y - radius, point.x + radius, point.y + radius}))
                << crowd.name << " label " << i << " covers point " << j;
        }
        for (const Box& obstacle : crowd.obstacles)
            EXPECT_FALSE(box.overlaps(obstacle)) << crowd.name << " label " << i << " covers a line";
    }
}

TEST(ChartLabels, everyNameLandsInsideThePlotOnNothingElse)
{
    std::vector<Crowd> crowds = {
        {"apart", {{200, 100, 80, 15}, {600, 300, 120, 15}, {1000, 200, 60, 15}}, {}},
        // Thirteen names on one spot, as equal figures would give.
        {"one spot", std::vector<LabelRequest>(13, LabelRequest{640, 200, 150, 15}), {}},
        {"at the plot's corners", {{61, 31, 170, 15}, {1229, 31, 170, 15}, {61, 399, 170, 15}, {1229, 399, 170, 15}},
         {}},
        // A line running through every point, as the front does.
        {"along a line", {{300, 100, 90, 15}, {320, 110, 90, 15}, {340, 120, 90, 15}},
         {{290, 95, 350, 125}}},
    };
    for (unsigned seed = 1; seed <= 20; ++seed)
        crowds.push_back({"random", randomLabels(seed, 14, area), {}});
    crowds.push_back({"crowded into a tenth of the plot", randomLabels(99, 14, {600, 180, 720, 220}), {}});
    for (const Crowd& crowd : crowds)
        expectNoOverlaps(crowd);
}

TEST(ChartLabels, aNameStaysBesideItsPointWhenThereIsRoomAndIsJoinedToItWhenNot)
{
    const std::vector<PlacedLabel> alone = placeLabels({{400, 200, 50, 15}}, area, radius);
    EXPECT_FALSE(alone[0].needsLeader);
    EXPECT_DOUBLE_EQ(alone[0].box.left, 400 + radius + 3);  // right of the point, centred on it
    EXPECT_DOUBLE_EQ(alone[0].box.top, 200 - 7.5);

    const std::vector<PlacedLabel> stacked =
        placeLabels(std::vector<LabelRequest>(8, {400, 200, 150, 15}), area, radius);
    EXPECT_TRUE(stacked.back().needsLeader);
}

}  // namespace
