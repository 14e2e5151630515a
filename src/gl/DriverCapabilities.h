// The start-up check of what the OpenGL driver offers against what the
// program uses, made once the context is current and GLEW has loaded the
// entry points. A driver that lacks anything fails one runtime check naming
// every missing capability and the driver's renderer and version strings,
// instead of a shader error, a GL error or a call through a null pointer
// somewhere later.
#pragma once

#include <GL/glew.h>

// A driver's string (GL_RENDERER, GL_VERSION, ...), "(unknown)" when it gives none.
const char* driverString(GLenum name);

// Only the measuring tool times its frames with GL queries.
enum class TimerQueries { unused, used };

void checkDriverCapabilities(TimerQueries timerQueries);
