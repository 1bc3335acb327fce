/*
 * Keeps a page's fields in three maps keyed by control id, where an absent id reads as empty text,
 * an empty list or radio -1. The Show helpers write values into fields as text. Each Take helper
 * runs a field check and writes the value only when the check passes. Otherwise it returns a
 * FieldFailure with the field's id and message, so a refused field leaves the page's value as it
 * was.
 */
#include "NPropertyPage.h"

#include "FieldText.h"
#include "Windows1252.h"

#include <string_view>

namespace ZEL {

namespace {

const char* const kNotWindows1252 = "This text cannot be stored: it holds characters outside Windows-1252.";

// Why typed text cannot be stored: the first character Windows-1252 has no byte for, named as it reads and by its
// code point, so that the user knows which one to change.
std::string NotWindows1252Text(std::string_view utf8)
{
    // When no character is named and the result is empty, the general message is used instead.
    const std::string missing = MissingWindows1252Character(utf8);
    return missing.empty() ? kNotWindows1252 : "This text cannot be stored: " + missing;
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
    // A static empty list lets an absent id be returned by reference without adding an entry,
    // unlike the non-const GetList, which creates one through operator[].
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
    // Refused text leaves windows1252 unchanged and names the first character that could not be
    // converted.
    std::optional<std::string> text = Utf8ToWindows1252(typed);
    if (!text)
        return FieldFailure{id, NotWindows1252Text(typed)};
    windows1252 = std::move(*text);
    return std::nullopt;
}

}  // namespace ZEL
