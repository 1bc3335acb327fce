#pragma once
// Typed access to the values of an open registry key (owned by the caller), for hosts that keep tool tables in
// the registry.

#include "IRegKey.h"

#include <string>

class CRegValue {
public:
    explicit CRegValue(IRegKey& key) : m_key(key) {}

    // A REG_SZ gives its text, a REG_DWORD its value in decimal; false for other types and missing values.
    bool GetString(const std::string& name, std::string& value) const;
    // A REG_SZ read as atoi does, a REG_DWORD as it is; false otherwise.
    bool GetInt(const std::string& name, int& value) const;
    bool GetBool(const std::string& name, bool& value) const;
    // A REG_SZ read as atof does, a REG_DWORD converted; false otherwise.
    bool GetDouble(const std::string& name, double& value) const;

    bool SetString(const std::string& name, const std::string& text);
    bool SetDword(const std::string& name, int value);
    bool SetBool(const std::string& name, bool value);
    // Stored as the REG_SZ text "%.5f".
    bool SetDouble(const std::string& name, double value);

private:
    IRegKey& m_key;
};
