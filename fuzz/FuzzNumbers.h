#pragma once

// Numbers for the geometry harnesses. A plain 4-byte number almost never lands on the edges
// that matter (zero, the largest widget size, the ends of the int range), so one byte first
// picks the kind of number and the next bytes give it.

#include "FuzzDescription.h"

#include <climits>
#include <cstdint>

namespace halvex::fuzz {

// Qt's largest widget width or height (QWIDGETSIZE_MAX), without pulling in QWidget.
inline constexpr int kWidgetSizeMax = (1 << 24) - 1;

inline int sizeLike(FuzzInput &in) {
    const std::uint8_t kind = in.byte();
    switch (kind % 8) {
    case 0:
        return in.byte(); // the everyday sizes
    case 1:
        return in.byte() | (in.byte() << 8);
    case 2:
        return kWidgetSizeMax - in.byte();
    case 3:
        return INT_MAX - in.byte();
    case 4:
        return INT_MIN + in.byte();
    case 5:
        return -static_cast<int>(in.byte());
    default:
        return in.number();
    }
}

} // namespace halvex::fuzz
