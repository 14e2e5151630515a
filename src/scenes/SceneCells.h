// Where the six scenes sit in the 800 x 600 window picture, for whatever
// looks at one scene at a time: jaglens-measure's figures, crops and chart,
// and the tests. A cell is the scene's third of its row without the label
// strip above it and, in the bottom row, the status line below it: text
// differs between configurations and is not what the figures are about.
#pragma once

#include <string>

struct SceneCell {
    const char* name;  // as given to --scenes and shown in the outputs
    int x, y;          // lower-left corner, y counted upwards as in RGBAImage
    int width, height;
};

const int sceneCount = 6;
extern const SceneCell sceneCells[sceneCount];

// Index of the scene of that name; -1 when there is none.
int findScene(const std::string& name);
