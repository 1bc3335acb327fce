#pragma once
// What a simulated machine tells the console when it asks for the axis and channel tables: each axis's
// unit, resolution, range and top speed in counts, and each analog channel's unit and full scale.

#include <vector>

namespace sim {

struct SimAxisConfig {
    int unit = 1;                  // millimetres; 256 makes a rotary axis
    int counts = 1000;             // `units` units of `unit` are this many counts
    int units = 1;
    int low = 0;                   // range, counts
    int high = 0;
    int maximumVelocity = 0;       // counts per second
    int startPosition = 0;         // counts
};

struct SimChannelConfig {
    int unit = 1536;               // volts
    int fullScaleCounts = 10000;   // full scale in counts ...
    int countsPerUnit = 1000;      // ... of which this many make one unit
};

struct SimMachineConfig {
    std::vector<SimAxisConfig> axes;
    std::vector<SimChannelConfig> analogOutputs;
    std::vector<SimChannelConfig> analogInputs;
    int digitalOutputs = 0;
    int digitalInputs = 0;

    // The machine behind every address of the simulator: three linear axes at 1 µm per count, eight
    // digital outputs and inputs, one analog output and one analog input of 0 to 10 V.
    static SimMachineConfig SmallMachine();
};

}  // namespace sim
