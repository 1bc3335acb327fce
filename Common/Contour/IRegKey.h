#pragma once
// An open registry key as the tool loaders see it: typed values read and written by name. The registry
// stand-in provides the real one; tests use a map.

#include <cstdint>
#include <string>

enum RegValueType : std::uint32_t { kRegSz = 1, kRegDword = 4 };

class IRegKey {
public:
    virtual ~IRegKey() = default;
    // The value's type and raw bytes (a REG_SZ with its terminating zero, a REG_DWORD as 4 little-endian
    // bytes); false when the value does not exist.
    virtual bool QueryValue(const std::string& name, std::uint32_t& type, std::string& data) const = 0;
    virtual bool SetValue(const std::string& name, std::uint32_t type, const std::string& data) = 0;
};
