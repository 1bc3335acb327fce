#pragma once
// Load Configuration: a configuration file sent whole to a controller in one configuration message
// (the integer 1, then the file's bytes as one length-prefixed block), waiting up to ten seconds
// for the controller to take it.

#include "NCCPMessage.h"

#include <string>

namespace ZEL {

class NRealKelvane;

class PConfigurationSender {
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr const char* kFailureText = "Unable to load configuration file";

    // False when the file cannot be read or the transaction fails or times out.
    static bool Send(NRealKelvane& controller, const std::string& path);
    static NCCPMessage BuildMessage(const std::string& bytes);
    // The folder of a chosen file: the path up to its last separator.
    static std::string FolderOf(const std::string& path);

private:
    static bool ReadWhole(const std::string& path, std::string& bytes);
};

}  // namespace ZEL
