#pragma once
// The registry subkey of the n-th folder of a stored folder list ("Path 1", "Path 2", ...).

#include <fmt/format.h>

#include <cstddef>
#include <string>

namespace ZEL {

inline std::string PathEntryName(std::size_t number)
{
    return fmt::format("Path {}", number);
}

}  // namespace ZEL
