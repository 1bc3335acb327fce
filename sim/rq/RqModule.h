#pragma once
// A firmware module as the simulated RQ machine holds it.

#include <cstdint>
#include <string>

namespace sim {

struct RqModule {
    std::string name;
    std::int64_t number = 0;
    std::string version;
    std::string data;
};

}  // namespace sim
