/*
 * Converts the values of an open registry key to and from strings, ints, bools and doubles.
 * Getters query the type and raw bytes, then decode a REG_SZ up to its first zero or a REG_DWORD
 * from four little-endian bytes. Setters build those same byte forms, so what a setter writes, the
 * matching getter reads back.
 */
#include "CRegValue.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && IsBlank(*p))
        ++p;
    return p;
}

// The leading number of a text as atoi reads it (0 when there is none), without the C locale.
int LeadingInt(const std::string& text)
{
    const char* p = SkipBlanks(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The leading number of a text as atof reads it (0 when there is none), without the C locale.
double LeadingDouble(const std::string& text)
{
    const char* end = text.data() + text.size();
    const char* p = SkipBlanks(text.data(), end);
    // from_chars rejects a leading '+', so it is skipped here; a failed or out-of-range conversion
    // gives 0.
    if (p < end && *p == '+')
        ++p;
    double value = 0.0;
    auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? value : 0.0;
}

// A REG_SZ's text: the bytes up to the first zero.
std::string RegText(const std::string& data)
{
    // strlen stops at the first zero byte, and the terminator that c_str guarantees keeps it
    // within the size when there is none.
    return data.substr(0, std::min(data.size(), std::strlen(data.c_str())));
}

std::uint32_t RegDword(const std::string& data)
{
    std::uint32_t value = 0;
    // Byte i supplies bits 8i upward, so bytes 01 02 give 513; data shorter than four bytes leaves
    // the high bytes zero.
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return value;
}

}  // namespace

bool CRegValue::GetString(const std::string& name, std::string& value) const
{
    std::uint32_t type = 0;
    std::string data;
    if (!m_key.QueryValue(name, type, data))
        return false;
    if (type == kRegSz) {
        value = RegText(data);
        return true;
    }
    if (type == kRegDword) {
        // The DWORD is shown signed, so all bits set reads as "-1".
        value = fmt::format("{}", static_cast<std::int32_t>(RegDword(data)));
        return true;
    }
    return false;
}

bool CRegValue::GetInt(const std::string& name, int& value) const
{
    std::uint32_t type = 0;
    std::string data;
    if (!m_key.QueryValue(name, type, data))
        return false;
    if (type == kRegSz) {
        value = LeadingInt(RegText(data));
        return true;
    }
    if (type == kRegDword) {
        value = static_cast<std::int32_t>(RegDword(data));
        return true;
    }
    return false;
}

bool CRegValue::GetBool(const std::string& name, bool& value) const
{
    int number = 0;
    if (!GetInt(name, number))
        return false;
    // A text such as "yes" reads as 0 and so as false.
    value = number != 0;
    return true;
}

bool CRegValue::GetDouble(const std::string& name, double& value) const
{
    std::uint32_t type = 0;
    std::string data;
    if (!m_key.QueryValue(name, type, data))
        return false;
    if (type == kRegSz) {
        value = LeadingDouble(RegText(data));
        return true;
    }
    if (type == kRegDword) {
        value = static_cast<std::int32_t>(RegDword(data));
        return true;
    }
    return false;
}

bool CRegValue::SetString(const std::string& name, const std::string& text)
{
    std::string data = text;
    // The stored REG_SZ data includes its terminating zero, which RegText strips on reading.
    data.push_back('\0');
    return m_key.SetValue(name, kRegSz, data);
}

bool CRegValue::SetDword(const std::string& name, int value)
{
    // Low byte first, the layout that RegDword decodes; a negative value keeps its bits.
    auto bits = static_cast<std::uint32_t>(value);
    std::string data;
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return m_key.SetValue(name, kRegDword, data);
}

bool CRegValue::SetBool(const std::string& name, bool value)
{
    return SetDword(name, value ? 1 : 0);
}

bool CRegValue::SetDouble(const std::string& name, double value)
{
    // Five decimals: 0.123456 is stored as "0.12346" and read back through LeadingDouble.
    return SetString(name, fmt::format("{:.5f}", value));
}
