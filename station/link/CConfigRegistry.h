#pragma once
// The station tools' configuration store: the controller connections and the station settings under
// HKEY_CURRENT_USER\Control Panel\Motionpanel, at the root of that tree or inside one named workspace
// (Workspaces\<name>, laid out like the root). An object opens its six keys when it is made and closes them
// when it goes; every value is read or written in one registry call, nothing is cached, so several objects
// and programs may work on the same tree at once. Callers make a short-lived object for each piece of work.
//
// Nothing is reported to the user: a key that cannot be opened, or a value that is missing or too long,
// reads as the value's missing value (empty and false for strings), and writes to a key that is not open
// give false.

#include "ConfigValues.h"

#include <Registry.h>

#include <array>
#include <cstddef>
#include <string>

class CConfigRegistry {
public:
    static constexpr const char* kRootPath = "Control Panel\\Motionpanel";
    static constexpr const char* kWorkspacesPath = "Control Panel\\Motionpanel\\Workspaces";

    enum class Key { Root, Connections, Workspaces, Dnc, Rq, RqStartup };
    static constexpr std::size_t kKeyCount = 6;
    enum class Kind { String, Number };

#define CNCSUITE_VALUE_ENUMERATOR(key, name, kind, missing, limit) name,
    enum class Value { CNCSUITE_CONFIG_VALUES(CNCSUITE_VALUE_ENUMERATOR) };
#undef CNCSUITE_VALUE_ENUMERATOR
#define CNCSUITE_CONNECTION_ENUMERATOR(name, kind, missing, limit) name,
    enum class ConnectionValue { CNCSUITE_CONNECTION_VALUES(CNCSUITE_CONNECTION_ENUMERATOR) };
#undef CNCSUITE_CONNECTION_ENUMERATOR

    struct Descriptor {
        Key key;
        const char* name;
        Kind kind;
        int missing;           // what a number read gives when the value is not there
        std::size_t limit;     // the longest string a read takes
    };
    static const Descriptor& Describe(Value value);
    static const Descriptor& Describe(ConnectionValue value);

    // The keys at the root of the tree, or inside the workspace (at the root for an empty name).
    CConfigRegistry();
    explicit CConfigRegistry(const std::string& workspace);
    ~CConfigRegistry();
    CConfigRegistry(const CConfigRegistry&) = delete;
    CConfigRegistry& operator=(const CConfigRegistry&) = delete;

    // Closes what is open, then creates or opens each key; one that fails stays closed and the others are
    // still tried. Creating the keys of a workspace creates the workspace.
    void OpenKeys(const std::string& workspace);
    void CloseKeys();
    bool IsOpen(Key key) const { return Handle(key) != nullptr; }

    // The index-th connection (a subkey name of at most 9 characters); false past the last one.
    bool EnumConnection(unsigned index, std::string& name) const;
    platform::LONG DeleteConnection(const std::string& name);

    // Values of the root, DNC and RQ keys.
    bool GetString(Value value, std::string& out) const;
    bool SetString(Value value, const std::string& text);
    int GetNumber(Value value) const;
    bool SetNumber(Value value, int number);

    // Values of one connection: the subkey is opened for the one value and closed again; a write creates it.
    bool GetString(const std::string& connection, ConnectionValue value, std::string& out) const;
    bool SetString(const std::string& connection, ConnectionValue value, const std::string& text);
    int GetNumber(const std::string& connection, ConnectionValue value) const;
    bool SetNumber(const std::string& connection, ConnectionValue value, int number);

    // The terminal colours by index: 1 normal, 2 errors, 3 non-printing; any other reads 0 and writes nothing.
    int GetFontColor(int index) const;
    bool SetFontColor(int index, int colour);

    // The named accessors, e.g. GetDefaultConnection(out), SetDefaultConnection(text), GetBaud(connection).
#define CNCSUITE_ACCESSORS_String(name)                                                                  \
    bool Get##name(std::string& out) const { return GetString(Value::name, out); }                       \
    bool Set##name(const std::string& text) { return SetString(Value::name, text); }
#define CNCSUITE_ACCESSORS_Number(name)                                                                  \
    int Get##name() const { return GetNumber(Value::name); }                                             \
    bool Set##name(int number) { return SetNumber(Value::name, number); }
#define CNCSUITE_VALUE_ACCESSORS(key, name, kind, missing, limit) CNCSUITE_ACCESSORS_##kind(name)
    CNCSUITE_CONFIG_VALUES(CNCSUITE_VALUE_ACCESSORS)
#undef CNCSUITE_VALUE_ACCESSORS
#undef CNCSUITE_ACCESSORS_String
#undef CNCSUITE_ACCESSORS_Number

#define CNCSUITE_ACCESSORS_String(name)                                                                  \
    bool Get##name(const std::string& connection, std::string& out) const                                \
    {                                                                                                    \
        return GetString(connection, ConnectionValue::name, out);                                        \
    }                                                                                                    \
    bool Set##name(const std::string& connection, const std::string& text)                               \
    {                                                                                                    \
        return SetString(connection, ConnectionValue::name, text);                                       \
    }
#define CNCSUITE_ACCESSORS_Number(name)                                                                  \
    int Get##name(const std::string& connection) const { return GetNumber(connection, ConnectionValue::name); } \
    bool Set##name(const std::string& connection, int number)                                            \
    {                                                                                                    \
        return SetNumber(connection, ConnectionValue::name, number);                                     \
    }
#define CNCSUITE_CONNECTION_ACCESSORS(name, kind, missing, limit) CNCSUITE_ACCESSORS_##kind(name)
    CNCSUITE_CONNECTION_VALUES(CNCSUITE_CONNECTION_ACCESSORS)
#undef CNCSUITE_CONNECTION_ACCESSORS
#undef CNCSUITE_ACCESSORS_String
#undef CNCSUITE_ACCESSORS_Number

private:
    platform::HKEY Handle(Key key) const { return m_keys[static_cast<std::size_t>(key)]; }

    std::array<platform::HKEY, kKeyCount> m_keys{};
};
