#pragma once

#include <cmath>

// Nearest integer with an exact half going to the even neighbour (the default
// floating-point rounding mode), so 4.5 gives 4 and 5.5 gives 6.
inline int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}
