/*
 * Stores each value as text under its id through PValueText and decodes it on each Get. Every Get
 * looks up the id once and leaves the output alone when the id is absent.
 */
#include "NMemento.h"

#include "PValueText.h"

#include <utility>

namespace ZEL {

void NMemento::Put(int id, std::string text)
{
    // try_emplace leaves an existing entry untouched, which is how the first put under an id is
    // kept.
    m_values.try_emplace(id, std::move(text));
}

void NMemento::PutBool(int id, bool value)
{
    Put(id, PValueText::FromBool(value));
}

void NMemento::PutString(int id, const std::string& value)
{
    Put(id, value);
}

void NMemento::PutDouble(int id, double value)
{
    Put(id, PValueText::FromDouble(value));
}

void NMemento::PutLong(int id, std::int32_t value)
{
    Put(id, PValueText::FromLong(value));
}

void NMemento::PutInt(int id, int value)
{
    // Ints share the long encoding, so either GetLong or GetInt can read them.
    Put(id, PValueText::FromLong(value));
}

bool NMemento::Find(int id, std::string& text) const
{
    auto found = m_values.find(id);
    if (found == m_values.end())
        return false;
    // The stored text is copied out, and the map is left unchanged.
    text = found->second;
    return true;
}

bool NMemento::GetBool(int id, bool& value) const
{
    auto found = m_values.find(id);
    if (found == m_values.end())
        return false;
    value = PValueText::ToBool(found->second);
    return true;
}

bool NMemento::GetString(int id, std::string& value) const
{
    return Find(id, value);
}

bool NMemento::GetDouble(int id, double& value) const
{
    auto found = m_values.find(id);
    if (found == m_values.end())
        return false;
    value = PValueText::ToDouble(found->second);
    return true;
}

bool NMemento::GetLong(int id, std::int32_t& value) const
{
    auto found = m_values.find(id);
    if (found == m_values.end())
        return false;
    value = PValueText::ToLong(found->second);
    return true;
}

bool NMemento::GetInt(int id, int& value) const
{
    return GetLong(id, value);
}

}  // namespace ZEL
