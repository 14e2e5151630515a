#include "SceneCells.h"

// Labels stand on baselines 30 px (top row) and 320 px (bottom row) from the
// top, the status line on 590 px, in a font 22 px high.
const SceneCell sceneCells[sceneCount] = {
    {"transparency", 0, 40, 266, 260, 150, 165},
    {"geometry2d", 266, 40, 268, 260, 440, 100},
    {"subpixel", 534, 40, 266, 260, 680, 125},
    {"geometry3d", 0, 332, 266, 238, 120, 390},
    {"texture", 266, 332, 268, 238, 400, 375},
    {"shader", 534, 332, 266, 238, 640, 390},
};

int findScene(const std::string& name)
{
    for (int i = 0; i < sceneCount; ++i)
        if (name == sceneCells[i].name)
            return i;
    return -1;
}
