#pragma once

#include <string>
#include <vector>

namespace workhost_test {

// Every order in which two stores, A and B, can each take their four steps (prepare or run, then take; twice):
// the 70 interleavings of AAAABBBB, as "ABABBAAB".
inline std::vector<std::string> TwoStoreOrders()
{
    std::vector<std::string> orders;
    for (unsigned mask = 0; mask < 256; ++mask) {
        if (__builtin_popcount(mask) != 4)
            continue;
        std::string order;
        for (int bit = 0; bit < 8; ++bit)
            order += (mask >> bit & 1) != 0 ? 'A' : 'B';
        orders.push_back(order);
    }
    return orders;
}

}  // namespace workhost_test
