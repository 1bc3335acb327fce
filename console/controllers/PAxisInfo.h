#pragma once
// One axis of a controller as its configuration reply describes it, in base units (metres or degrees).

namespace ZEL {

struct PAxisInfo {
    bool linear = true;          // false when the axis unit is degrees
    double scale = 1.0;          // base units per count
    double low = 0.0;            // range of the axis
    double high = 0.0;
    double maximumVelocity = 0.0;
};

}  // namespace ZEL
