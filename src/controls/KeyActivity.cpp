// The name of a key's work in failure reports ("handling key Shift+S").
#include "controls/Controls.h"

#include <GLFW/glfw3.h>

#include "app/stuff.h"

std::string keyActivity(int key, int mods)
{
    const char* shift = (mods & GLFW_MOD_SHIFT) ? "Shift+" : "";
    // The printable keys' codes are their ASCII characters.
    if ((key >= GLFW_KEY_0 && key <= GLFW_KEY_9) || (key >= GLFW_KEY_A && key <= GLFW_KEY_Z))
        return formatString("handling key %s%c", shift, char(key));
    return formatString("handling key %s%d", shift, key);
}
