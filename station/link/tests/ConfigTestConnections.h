#pragma once
// The connection names the store's two-program test writes: "0000" to "0019".

#include <cstdio>
#include <string>

inline std::string ConnectionName(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "%04u", static_cast<unsigned>(number));
    return name;
}
