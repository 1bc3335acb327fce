#pragma once
// Why a file cannot be read, in the system's words, for the messages that name it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZEL {

// The reason a path cannot be read as a regular file of at most maxBytes: the error of looking it up or
// opening it, that it is a folder or not a regular file, or its size.
std::string FileReadFailureReason(const std::string& path, std::size_t maxBytes = SIZE_MAX);

}  // namespace ZEL
