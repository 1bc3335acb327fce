#pragma once
// A command line handed to a running console travels as its argument vector, each argument whole:
// a path with blanks stays one argument. Byte form: a 32-bit count, then per argument a 32-bit
// length and the bytes (little-endian).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {

std::vector<std::uint8_t> EncodeArgumentList(const std::vector<std::string>& arguments);
// Nothing when the counts do not match the bytes.
std::optional<std::vector<std::string>> DecodeArgumentList(const std::uint8_t* data, std::size_t length);

}  // namespace ZEL
