/*
 * Reads and writes INI files as Windows' private-profile calls do. The constructor parses the file
 * once, keeping only the first section of each name, and lookups search that. A write reads the
 * file again as lines, edits them through WithKeySet, which finds sections and keys as the reader
 * does, and replaces the file in one write.
 */
#include "PrivateProfile.h"

#include "Cp1252Text.h"
#include "ModulePaths.h"
#include "NumberText.h"
#include "TextFileIo.h"

#include <cerrno>
#include <filesystem>
#include <optional>

namespace {

std::string_view Unquoted(std::string_view value)
{
    // Only a matching pair is taken off: 'a' and "a" give a, while "a' stays as it is and a lone
    // quote of size 1 is kept.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string Cut(std::string_view text, std::size_t capacity)
{
    return std::string(text.substr(0, capacity));
}

// Splits at '\n' and drops one '\r' before it, so LF and CRLF files split alike; "a\r\nb\n" gives
// "a" and "b", with no empty line after the last newline.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    }
    return lines;
}

// The section's name when the line is a section header.
std::optional<std::string_view> SectionHeader(std::string_view line)
{
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    // Without a ']' the rest of the line is the name, so "[Main" names Main.
    return TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
}

bool IsKeyLine(std::string_view line, std::string_view key)
{
    std::size_t equals = line.find('=');
    // Only the trimmed text before the first '=' is compared, without regard to case; a line
    // without '=' is never a key line.
    return equals != std::string_view::npos && EqualsNoCase1252(TrimBlanks(line.substr(0, equals)), key);
}

// The lines with the key set: the line to replace or the place to insert it, found as the reader finds keys.
std::vector<std::string> WithKeySet(const std::vector<std::string_view>& lines, std::string_view section,
                                    std::string_view key, std::string_view value)
{
    std::vector<std::string> out(lines.begin(), lines.end());
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    std::size_t i = 0;
    // The first header of the name, the only one the reader keeps.
    while (i < lines.size() && !(SectionHeader(lines[i]) && EqualsNoCase1252(*SectionHeader(lines[i]), section)))
        ++i;
    // No such section: its header and the key are appended at the end of the file.
    if (i == lines.size()) {
        out.push_back("[" + std::string(section) + "]");
        out.push_back(keyLine);
        return out;
    }
    // After the header, up to the next section; a new key goes after the section's last line that is not blank.
    std::size_t insertAt = i + 1;
    // Example: lines [A], x=1, a blank line and [B] with y set in A put y at index 2, after x=1,
    // leaving the blank line before [B].
    for (std::size_t j = i + 1; j < lines.size() && !SectionHeader(lines[j]); ++j) {
        // The first key line of the name is replaced, the one the reader finds.
        if (IsKeyLine(lines[j], key)) {
            // The key keeps the name the file spells it with.
            out[j] = std::string(TrimBlanks(lines[j].substr(0, lines[j].find('=')))) + "=" + std::string(value);
            return out;
        }
        if (!TrimBlanks(lines[j]).empty())
            insertAt = j + 1;
    }
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), keyLine);
    return out;
}

}  // namespace

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path)
{
    return WritePrivateProfileStrings(section, {{std::string(key), std::string(value)}}, path);
}

bool WritePrivateProfileStrings(std::string_view section,
                                const std::vector<std::pair<std::string, std::string>>& keysAndValues,
                                const std::string& path)
{
    const std::string file = PrivateProfile::ProfilePath(path);
    int error = 0;
    std::optional<std::string> bytes = ReadFileBytes(file, error);
    // A missing file counts as empty and is created; any other read failure leaves the file
    // untouched.
    if (!bytes && error != ENOENT)
        return false;
    std::string_view oldText = bytes ? std::string_view(*bytes) : std::string_view();
    // The mark, if any, is taken off before splitting and put back in front of the written text.
    const bool utf8Bom = StripUtf8Bom(oldText);
    const std::vector<std::string_view> original = SplitLines(oldText);
    std::vector<std::string> lines(original.begin(), original.end());
    for (const auto& [key, value] : keysAndValues) {
        // The views into `lines` stay valid through the call, as `lines` is replaced only after
        // WithKeySet returned; each key sees the lines left by the one before, so a section
        // created for the first key takes the later ones and a key listed twice ends with its last
        // value.
        const std::vector<std::string_view> current(lines.begin(), lines.end());
        lines = WithKeySet(current, section, key, value);
    }
    std::string text(utf8Bom ? kUtf8Bom : "");
    // Every line, the last one too, ends in CRLF, so a file with LF endings is written back with
    // CRLF.
    for (const std::string& line : lines)
        text += line + "\r\n";
    std::string errorText;
    return ReplaceFileContents(file, text, errorText);
}

PrivateProfile::PrivateProfile(const std::string& path)
{
    std::optional<std::string> bytes = ReadFileBytes(ProfilePath(path));
    // An unreadable or missing file leaves no sections, so every lookup gives its default.
    if (!bytes)
        return;
    std::string_view text(*bytes);
    StripUtf8Bom(text);
    // Keys that follow a repeated section name belong to no section that a lookup can reach.
    Section* current = nullptr;
    bool currentIsDuplicate = false;
    while (!text.empty()) {
        std::size_t lineEnd = text.find('\n');
        std::string_view line = TrimBlanks(text.substr(0, lineEnd));
        text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
        if (!line.empty() && line.front() == '[') {
            std::size_t close = line.find(']');
            std::string_view name = TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            currentIsDuplicate = false;
            // Example: [A] with x=1, then [B], then [a] with x=2: [a] matches A, so x=2 is dropped
            // and A keeps x=1.
            for (const Section& section : m_sections)
                currentIsDuplicate = currentIsDuplicate || EqualsNoCase1252(section.name, name);
            if (!currentIsDuplicate) {
                m_sections.push_back({std::string(name), {}});
                // The pointer is taken after push_back, so a reallocation of m_sections never
                // leaves it pointing at old storage.
                current = &m_sections.back();
            }
            continue;
        }
        std::size_t equals = line.find('=');
        // Lines before any header and lines without '=' are passed over.
        if (current == nullptr || currentIsDuplicate || equals == std::string_view::npos)
            continue;
        current->entries.emplace_back(std::string(TrimBlanks(line.substr(0, equals))),
                                      std::string(Unquoted(TrimBlanks(line.substr(equals + 1)))));
    }
}

const std::string* PrivateProfile::Find(std::string_view section, std::string_view key) const
{
    for (const Section& candidate : m_sections) {
        if (!EqualsNoCase1252(candidate.name, section))
            continue;
        for (const auto& [name, value] : candidate.entries) {
            if (EqualsNoCase1252(name, key))
                return &value;
        }
        // Section names are unique in m_sections, so the search ends with the first section of the
        // name.
        return nullptr;
    }
    return nullptr;
}

std::string PrivateProfile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                      std::size_t capacity) const
{
    const std::string* value = Find(section, key);
    return Cut(value ? std::string_view(*value) : defaultValue, capacity);
}

int PrivateProfile::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const std::string* value = Find(section, key);
    // A value that is present but not a number gives 0, not the default: "abc" reads as 0.
    return value ? ParseIntLikeAtoi(*value) : defaultValue;
}

std::vector<std::string> PrivateProfile::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    for (const Section& candidate : m_sections) {
        if (!EqualsNoCase1252(candidate.name, section))
            continue;
        for (const auto& entry : candidate.entries)
            names.push_back(entry.first);
        // A missing section gives an empty list.
        break;
    }
    return names;
}

std::string PrivateProfile::ProfilePath(const std::string& path)
{
    if (path.empty() || path.find('/') != std::string::npos)
        return path;
    const std::string folder = SuiteDataFolder();
    std::error_code error;
    if (std::filesystem::exists(folder + "/" + path, error))
        return folder + "/" + path;
    // A folder that cannot be listed ends the loop at once; among names that differ only in case,
    // the first in directory order is taken, an order the system does not fix.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (EqualsNoCase1252(name, path))
            return folder + "/" + name;
    }
    return folder + "/" + path;
}
