#pragma once
// The settings a control hands to its successor when Edit Type replaces it: values by numeric id (MementoId),
// each kept as text with the panel store's encodings, so that a value put as one type can be taken as
// another. The first value put under an id wins. Lives in memory only.

#include <cstdint>
#include <map>
#include <string>

namespace ZEL {

class NMemento {
public:
    NMemento() = default;
    virtual ~NMemento() = default;

    void PutBool(int id, bool value);
    void PutString(int id, const std::string& value);
    void PutDouble(int id, double value);
    void PutLong(int id, std::int32_t value);
    void PutInt(int id, int value);

    // True and the decoded value when the id is present; false and the value untouched when it is not.
    bool GetBool(int id, bool& value) const;
    bool GetString(int id, std::string& value) const;
    bool GetDouble(int id, double& value) const;
    bool GetLong(int id, std::int32_t& value) const;
    bool GetInt(int id, int& value) const;

    bool Find(int id, std::string& text) const;

private:
    void Put(int id, std::string text);

    std::map<int, std::string> m_values;
};

}  // namespace ZEL
