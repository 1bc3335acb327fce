#pragma once
// A job as the simulated RQ machine received it.

#include <string>

namespace sim {

struct RqJob {
    char kind = 0;        // 'B' bytes, 'T' text, 'N' translated
    std::string name;
    std::string data;
};

}  // namespace sim
