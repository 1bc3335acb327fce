/*
 * Converts an argument vector to and from the count-and-length byte form, so a command line passes
 * between starts with every argument kept whole. Each 32-bit word is written by PutWord, least
 * significant byte first, and read back by GetWord, which moves a shared offset forward and reads
 * nothing past the end.
 */
#include "ArgumentList.h"

namespace ZEL {
namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool GetWord(const std::uint8_t* data, std::size_t length, std::size_t& at, std::uint32_t& value)
{
    if (length - at < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
    at += 4;
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeArgumentList(const std::vector<std::string>& arguments)
{
    std::vector<std::uint8_t> bytes;
    PutWord(bytes, static_cast<std::uint32_t>(arguments.size()));
    for (const auto& argument : arguments) {
        PutWord(bytes, static_cast<std::uint32_t>(argument.size()));
        bytes.insert(bytes.end(), argument.begin(), argument.end());
    }
    return bytes;
}

std::optional<std::vector<std::string>> DecodeArgumentList(const std::uint8_t* data, std::size_t length)
{
    std::size_t at = 0;
    std::uint32_t count = 0;
    // Each argument needs at least its 4-byte length, so reserve never sizes for a count the bytes
    // cannot hold. With 10 bytes after the count, at most 2 arguments are possible.
    if (!GetWord(data, length, at, count) || count > (length - at) / 4)
        return std::nullopt;
    std::vector<std::string> arguments;
    arguments.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        if (!GetWord(data, length, at, size) || size > length - at)
            return std::nullopt;
        arguments.emplace_back(reinterpret_cast<const char*>(data + at), size);
        at += size;
    }
    // Bytes left after the last argument make the whole list invalid.
    if (at != length)
        return std::nullopt;
    return arguments;
}

}  // namespace ZEL
