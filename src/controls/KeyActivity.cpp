// The name of a key's work in failure reports ("handling key Shift+S").
#include "controls/Controls.h"

#include <GLFW/glfw3.h>

#include "app/stuff.h"

std::string keyActivity(int key, int mods)
{
    const char* shift = (mods & GLFW_MOD_SHIFT) ? "Shift+" : "";
    // The printable keys' codes are their ASCII characters.
    if ((key >= GLFW_KEY_0 && key <= GLFW_KEY_9) || (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) ||
        key == GLFW_KEY_PERIOD || key == GLFW_KEY_COMMA || key == GLFW_KEY_LEFT_BRACKET ||
        key == GLFW_KEY_RIGHT_BRACKET)
        return formatString("handling key %s%c", shift, char(key));
    switch (key) {
    case GLFW_KEY_LEFT: return formatString("handling key %sLeft", shift);
    case GLFW_KEY_RIGHT: return formatString("handling key %sRight", shift);
    case GLFW_KEY_UP: return formatString("handling key %sUp", shift);
    case GLFW_KEY_DOWN: return formatString("handling key %sDown", shift);
    default: return formatString("handling key %s%d", shift, key);
    }
}
