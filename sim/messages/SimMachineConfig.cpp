#include "SimMachineConfig.h"

namespace sim {

SimMachineConfig SimMachineConfig::SmallMachine()
{
    SimMachineConfig config;
    // X 0..600 mm and Y 0..400 mm at 50 mm/s, Z -150..0 mm at 20 mm/s; one count is 1 µm.
    config.axes = {
        {1, 1000, 1, 0, 600000, 50000, 100000},
        {1, 1000, 1, 0, 400000, 50000, 100000},
        {1, 1000, 1, -150000, 0, 20000, -20000},
    };
    config.analogOutputs = {{1536, 10000, 1000}};
    config.analogInputs = {{1536, 10000, 1000}};
    config.digitalOutputs = 8;
    config.digitalInputs = 8;
    return config;
}

}  // namespace sim
