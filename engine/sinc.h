// sin(x)/x, with the removable singularity filled: 1 when |x| < 1e-14.
#pragma once

#include <cmath>

inline double Sinc(double x) { return std::fabs(x) < 1e-14 ? 1.0 : std::sin(x) / x; }
