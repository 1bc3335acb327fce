#include "NPropertyPage.h"

#include "FieldText.h"
#include "Windows1252.h"

#include <fmt/format.h>

#include <cstdint>
#include <string_view>

namespace ZEL {

namespace {

const char* const kNotWindows1252 = "This text cannot be stored: it holds characters outside Windows-1252.";

// The code point of one well-formed UTF-8 character.
std::uint32_t CodePoint(std::string_view character)
{
    const auto byte = [&character](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(character[i])); };
    switch (character.size()) {
    case 1:
        return byte(0);
    case 2:
        return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

// Why typed text cannot be stored: the first character Windows-1252 has no byte for, named as it reads and by its
// code point, so that the user knows which one to change.
std::string NotWindows1252Text(std::string_view utf8)
{
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t length = Utf8CharacterLength(utf8.substr(pos));
        if (length == 0)
            break;
        const std::string_view character = utf8.substr(pos, length);
        if (!Utf8ToWindows1252(character))
            return fmt::format("This text cannot be stored: Windows-1252 has no character \"{}\" (U+{:04X}).",
                               character, CodePoint(character));
        pos += length;
    }
    return kNotWindows1252;
}

template <typename T>
PageCheck Take(int id, const FieldCheck<T>& check, T& value)
{
    if (!check.value)
        return FieldFailure{id, check.message};
    value = *check.value;
    return std::nullopt;
}

}  // namespace

std::string NPropertyPage::GetFieldText(int id) const
{
    const auto found = m_texts.find(id);
    return found == m_texts.end() ? std::string() : found->second;
}

const NChoiceList& NPropertyPage::GetList(int id) const
{
    static const NChoiceList kEmpty;
    const auto found = m_lists.find(id);
    return found == m_lists.end() ? kEmpty : found->second;
}

int NPropertyPage::GetRadio(int groupId) const
{
    const auto found = m_radios.find(groupId);
    return found == m_radios.end() ? -1 : found->second;
}

void NPropertyPage::ShowInt(int id, long value)
{
    SetFieldText(id, std::to_string(value));
}

void NPropertyPage::ShowNumber(int id, double value)
{
    SetFieldText(id, NumberFieldText(value));
}

void NPropertyPage::ShowText(int id, const std::string& windows1252)
{
    SetFieldText(id, Windows1252ToUtf8(windows1252));
}

PageCheck NPropertyPage::TakeInt(int id, int& value) const
{
    return Take(id, CheckIntegerField(GetFieldText(id)), value);
}

PageCheck NPropertyPage::TakeInt(int id, int& value, int low, int high) const
{
    return Take(id, CheckIntegerField(GetFieldText(id), low, high), value);
}

PageCheck NPropertyPage::TakeNumber(int id, double& value) const
{
    return Take(id, CheckNumberField(GetFieldText(id)), value);
}

PageCheck NPropertyPage::TakeNumber(int id, double& value, double low, double high) const
{
    return Take(id, CheckNumberField(GetFieldText(id), low, high), value);
}

PageCheck NPropertyPage::TakeText(int id, std::string& windows1252) const
{
    const std::string typed = GetFieldText(id);
    std::optional<std::string> text = Utf8ToWindows1252(typed);
    if (!text)
        return FieldFailure{id, NotWindows1252Text(typed)};
    windows1252 = std::move(*text);
    return std::nullopt;
}

}  // namespace ZEL
