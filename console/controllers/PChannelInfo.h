#pragma once
// One analog channel of a controller: the unit group of its unit and its full-scale value in the base
// unit of that group.

namespace ZEL {

struct PChannelInfo {
    int unitGroup = 8;           // percentage until the controller says otherwise
    double fullScale = 0.0;
};

}  // namespace ZEL
