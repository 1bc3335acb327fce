/*
 * Splits a DXF byte buffer into groups, each a code with a value, in one of two encodings that the
 * constructor chooses once. In ASCII, each group is a code line followed by a value line, and a
 * group's place is the code line's number. In binary, the code takes one or two little-endian
 * bytes and the value's type depends on the code, and a group's place is the code's byte offset.
 * Next fills a DxfGroup whose text is a view into the caller's bytes, so those bytes must outlive
 * it; Number and Integer convert values on demand and throw a DxfError that names the place.
 */
#include "DxfGroupReader.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace cadlite {

namespace {

// The length is given explicitly because the sentinel ends in a NUL, which a plain char pointer
// would cut off.
constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

enum class BinaryType { Text, Double, Int16, Int32, Int64, Bool, Chunk };

// How a binary drawing stores a group's value, by its code.
BinaryType TypeOfCode(int code)
{
    // Any code outside every listed range is read as NUL-terminated text.
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return BinaryType::Double;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
        return BinaryType::Int16;
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || code == 1071)
        return BinaryType::Int32;
    if (code >= 160 && code <= 169)
        return BinaryType::Int64;
    if (code >= 290 && code <= 299)
        return BinaryType::Bool;
    if ((code >= 310 && code <= 319) || code == 1004)
        return BinaryType::Chunk;
    return BinaryType::Text;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // \r is trimmed only at the end, where a CRLF line ending leaves it.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

template <class T>
T ReadLittleEndian(const char* bytes)
{
    T value{};
    std::memcpy(&value, bytes, sizeof value);  // the suite runs on little-endian machines only
    return value;
}

}  // namespace

DxfGroupReader::DxfGroupReader(std::string_view bytes) : m_bytes(bytes)
{
    if (m_bytes.substr(0, kBinarySentinel.size()) == kBinarySentinel) {
        m_binary = true;
        m_pos = kBinarySentinel.size();
        // The first group is "0 SECTION": a two-byte code shows as a zero byte after the first.
        m_wideCodes = m_bytes.size() > m_pos + 1 && m_bytes[m_pos + 1] == '\0';
    }
}

bool DxfGroupReader::Next(DxfGroup& group)
{
    return m_binary ? NextBinary(group) : NextAscii(group);
}

bool DxfGroupReader::ReadLine(std::string_view& line)
{
    if (m_pos >= m_bytes.size())
        return false;
    std::size_t end = m_bytes.find('\n', m_pos);
    if (end == std::string_view::npos)
        end = m_bytes.size();
    line = m_bytes.substr(m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // When the last line has no newline, m_pos moves past the size, and the check above then
    // reports the end.
    m_pos = end + 1;
    // m_line counts from 1 at the first line read.
    ++m_line;
    return true;
}

bool DxfGroupReader::NextAscii(DxfGroup& group)
{
    std::string_view codeLine;
    do {
        if (!ReadLine(codeLine))
            return false;
        codeLine = Trim(codeLine);
    } while (codeLine.empty() && m_pos < m_bytes.size());  // blank lines after EOF and the like
    if (codeLine.empty())
        return false;
    group.place = m_line;
    int code = 0;
    auto [end, error] = std::from_chars(codeLine.data(), codeLine.data() + codeLine.size(), code);
    // The whole trimmed line must be an integer: "  10" is code 10, while "10a" throws with at
    // most 40 characters quoted.
    if (error != std::errc() || end != codeLine.data() + codeLine.size())
        throw DxfError("The drawing holds \"" + std::string(codeLine.substr(0, 40)) +
                       "\" where a group code stands, at " + Place(group.place) + ".");
    std::string_view value;
    if (!ReadLine(value))
        throw DxfError("The drawing ends early, after the group code at " + Place(group.place) + ".");
    group.code = code;
    group.text = Trim(value);
    group.binaryNumber = false;
    return true;
}

void DxfGroupReader::Need(std::size_t bytes, std::size_t start) const
{
    // In binary reading m_pos never exceeds the size, so the subtraction cannot wrap.
    if (m_bytes.size() - m_pos < bytes)
        throw DxfError("The drawing ends early, in the group at " + Place(start) + ".");
}

std::string_view DxfGroupReader::ReadBinaryString(std::size_t start)
{
    std::size_t end = m_bytes.find('\0', m_pos);
    if (end == std::string_view::npos)
        throw DxfError("The drawing ends early, in the text of the group at " + Place(start) + ".");
    std::string_view text = m_bytes.substr(m_pos, end - m_pos);
    m_pos = end + 1;
    return text;
}

bool DxfGroupReader::NextBinary(DxfGroup& group)
{
    if (m_pos >= m_bytes.size())
        return false;
    const std::size_t start = m_pos;
    group.place = start;
    int code = 0;
    if (m_wideCodes) {
        Need(2, start);
        code = ReadLittleEndian<std::uint16_t>(m_bytes.data() + m_pos);
        m_pos += 2;
    } else {
        code = static_cast<unsigned char>(m_bytes[m_pos++]);
        if (code == 255) {  // extended code of the one-byte form
            Need(2, start);
            code = ReadLittleEndian<std::uint16_t>(m_bytes.data() + m_pos);
            m_pos += 2;
        }
    }
    group.code = code;
    group.text = {};
    group.binaryNumber = true;
    switch (TypeOfCode(code)) {
    case BinaryType::Text:
        group.text = ReadBinaryString(start);
        group.binaryNumber = false;
        break;
    case BinaryType::Double:
        Need(8, start);
        group.number = ReadLittleEndian<double>(m_bytes.data() + m_pos);
        m_pos += 8;
        break;
    case BinaryType::Int16:
        Need(2, start);
        group.number = ReadLittleEndian<std::int16_t>(m_bytes.data() + m_pos);
        m_pos += 2;
        break;
    case BinaryType::Int32:
        Need(4, start);
        group.number = ReadLittleEndian<std::int32_t>(m_bytes.data() + m_pos);
        m_pos += 4;
        break;
    case BinaryType::Int64:
        Need(8, start);
        group.number = static_cast<double>(ReadLittleEndian<std::int64_t>(m_bytes.data() + m_pos));
        m_pos += 8;
        break;
    case BinaryType::Bool:
        Need(1, start);
        group.number = static_cast<unsigned char>(m_bytes[m_pos++]);
        break;
    case BinaryType::Chunk: {
        Need(1, start);
        // A chunk is a length byte followed by at most 255 bytes, which are skipped; the group
        // carries no value, and its empty text makes Number throw if asked.
        std::size_t length = static_cast<unsigned char>(m_bytes[m_pos++]);
        Need(length, start);
        m_pos += length;
        group.binaryNumber = false;
        break;
    }
    }
    return true;
}

double DxfGroupReader::Number(const DxfGroup& group) const
{
    if (group.binaryNumber) {
        // Doubles taken raw from the file can be NaN or infinite, and are refused here.
        if (!std::isfinite(group.number))
            throw DxfError("The drawing holds a value that is not a number in group " + std::to_string(group.code) +
                           " at " + Place(group.place) + ".");
        return group.number;
    }
    double value = 0.0;
    std::string_view text = group.text;
    // from_chars rejects a leading '+', so it is dropped first: "+1.5" reads as 1.5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        throw DxfError("The drawing holds \"" + std::string(group.text.substr(0, 40)) +
                       "\" where the number of group " + std::to_string(group.code) + " stands, at " +
                       Place(m_binary ? group.place : group.place + 1) + ".");
    return value;
}

long DxfGroupReader::Integer(const DxfGroup& group) const
{
    double value = Number(group);
    // Within the int32 range the cast truncates toward zero: 3.7 gives 3, and -3.7 gives -3.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        throw DxfError("The drawing holds a value out of range for group " + std::to_string(group.code) + " at " +
                       Place(group.place) + ".");
    return static_cast<long>(value);
}

std::string DxfGroupReader::Place(std::size_t place) const
{
    return m_binary ? "byte offset " + std::to_string(place) : "line " + std::to_string(place);
}

}  // namespace cadlite
