// Where the contact sheet cuts its crop out of a cell.
#include <vector>

#include <gtest/gtest.h>

#include "measure/report/ContactSheet.h"

namespace {

const SceneCell cell = {"test", 100, 50, 40, 30};

std::vector<uint8_t> edgesAt(const std::vector<std::pair<int, int>>& pixels)
{
    std::vector<uint8_t> edges(size_t(cell.width) * size_t(cell.height), 0);
    for (const auto& [x, y] : pixels)
        edges[size_t(y) * size_t(cell.width) + size_t(x)] = 1;
    return edges;
}

TEST(ContactSheetCrop, goesWhereTheCellHasTheMostEdges)
{
    // A cluster of edges near the cell's upper-right corner and a lone one at the lower left.
    const std::vector<uint8_t> edges = edgesAt({{36, 25}, {37, 26}, {38, 27}, {39, 29}, {35, 28}, {1, 1}});
    int x = -1, y = -1;
    chooseCrop(edges, cell, 10, x, y);
    // The window holds the whole cluster: columns 35-39, rows 25-29 of the cell.
    EXPECT_LE(x, cell.x + 35);
    EXPECT_GE(x + 10, cell.x + 40);
    EXPECT_LE(y, cell.y + 25);
    EXPECT_GE(y + 10, cell.y + 30);
}

TEST(ContactSheetCrop, withoutEdgesOrFillingTheCellStaysCentred)
{
    int x = -1, y = -1;
    chooseCrop(edgesAt({}), cell, 10, x, y);
    EXPECT_EQ(x, cell.x + 15);
    EXPECT_EQ(y, cell.y + 10);

    chooseCrop(edgesAt({{0, 0}}), cell, 30, x, y);
    EXPECT_EQ(x, cell.x);  // the one edge pulls the full-height window left of centre
    EXPECT_EQ(y, cell.y);
}

}  // namespace
