#include "scenes/SceneCells.h"

// Labels stand on baselines 30 px (top row) and 320 px (bottom row) from the
// top, the status line on 590 px, in a font 22 px high. Counted from the top,
// the cells take rows 40-299 and 332-569.
const SceneCell sceneCells[sceneCount] = {
    {"transparency", 0, 300, 266, 260},
    {"geometry2d", 266, 300, 268, 260},
    {"subpixel", 534, 300, 266, 260},
    {"geometry3d", 0, 30, 266, 238},
    {"texture", 266, 30, 268, 238},
    {"shader", 534, 30, 266, 238},
};

int findScene(const std::string& name)
{
    for (int i = 0; i < sceneCount; ++i)
        if (name == sceneCells[i].name)
            return i;
    return -1;
}
