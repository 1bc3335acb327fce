/*
 * Loads project files with a single refusal reason for every reader and builds the texts readers
 * show: the error message, the empty-file notice and a notice for each number key written with a
 * decimal comma.
 */
#include "ProjectFileCheck.h"

#include "NumberText.h"

#include <fmt/format.h>

#include <cerrno>
#include <string_view>

namespace {

// Whether a number read as the C library reads it stops at a comma with a digit after it: "40,5", "-0,25", ",5".
bool HasDecimalComma(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return false;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    // Examples: "-0,25" passes the sign and "0" and stops at ",2", so true; ",5" has no digits and
    // is true; "40," has nothing after the comma, so false.
    return at + 1 < text.size() && text[at] == ',' && text[at + 1] >= '0' && text[at + 1] <= '9';
}

}  // namespace

std::optional<std::string> ProjectFileCheck::Load(CIniFile& ini, const std::string& path, Missing missing)
{
    // A missing file (ENOENT) counts as loaded only when the caller accepts defaults; any other
    // failure returns the loader's reason.
    if (ini.Load(path) || (ini.LoadError() == ENOENT && missing == Missing::kDefaults))
        return std::nullopt;
    return ini.LoadFailure();
}

std::string ProjectFileCheck::Message(const std::string& path, const std::string& reason)
{
    return fmt::format("Error on file {}: {}", path, reason);
}

std::string ProjectFileCheck::EmptyNotice(const std::string& path)
{
    return fmt::format("The project file {} is empty: every setting has its default.", path);
}

std::string ProjectFileCheck::ValueLine(const std::string& section, const std::string& key, const std::string& value)
{
    return "[" + section + "] " + key + " = " + value;
}

std::vector<std::string> ProjectFileCheck::DecimalCommaNotices(const CIniFile& ini, const std::string& path,
                                                               std::span<const NumberKey> keys)
{
    std::vector<std::string> notices;
    for (const NumberKey& key : keys) {
        // A single NUL as the default tells an absent key from one present with an ordinary value,
        // an empty one included.
        static const std::string kMissing(1, '\0');
        const std::string value = ini.GetString(key.section, key.key, kMissing);
        if (value == kMissing || !HasDecimalComma(value))
            continue;
        notices.push_back(fmt::format("The project file {} writes a number with a decimal comma, which is read only "
                                      "as far as the comma: {} is read as {}. Write it with a decimal point.",
                                      path, ValueLine(key.section, key.key, value), ParseDoubleLikeAtof(value)));
    }
    return notices;
}
