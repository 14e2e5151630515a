// The scenes compute in single precision; sine, cosine, square root and arc
// tangent run in double precision on the float argument and round back.
#pragma once

#include <cmath>

inline float sinf64(float a) { return float(std::sin(double(a))); }
inline float cosf64(float a) { return float(std::cos(double(a))); }
inline float sqrtf64(float a) { return float(std::sqrt(double(a))); }
inline float atan2f64(float y, float x) { return float(std::atan2(double(y), double(x))); }
