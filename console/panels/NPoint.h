#pragma once
// A point of the panel, in logical units of the panel view or in device units of its window.

namespace ZEL {

struct NPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const NPoint&, const NPoint&) = default;
};

}  // namespace ZEL
