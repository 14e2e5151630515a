// The post-process anti-aliasing modes and their display names.
#pragma once

#include <cstdint>

typedef int32_t PPAAMode;
enum : PPAAMode { PPAA_NONE = 0, PPAA_FXAA = 1, PPAA_SMAA = 2, PPAA_PXAA = 3, PPAA_TPXAA = 4 };
const PPAAMode PPAA_MODE_COUNT = 5;

extern const char* const ppaaModeNames[PPAA_MODE_COUNT];
