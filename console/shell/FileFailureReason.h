#pragma once
// Why a file cannot be read, in the system's words, for the messages that name it.

#include <string>

namespace ZEL {

// The reason a path cannot be read as a regular file: the error of looking it up or opening it, or that it
// is a folder or not a regular file.
std::string FileReadFailureReason(const std::string& path);

}  // namespace ZEL
