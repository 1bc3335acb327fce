#include "PrivateProfile.h"

#include "Cp1252Text.h"
#include "ModulePaths.h"
#include "NumberText.h"
#include "TextFileIo.h"

#include <filesystem>
#include <optional>

namespace {

std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string Cut(std::string_view text, std::size_t capacity)
{
    return std::string(text.substr(0, capacity));
}

}  // namespace

PrivateProfile::PrivateProfile(const std::string& path)
{
    std::optional<std::string> bytes = ReadFileBytes(ProfilePath(path));
    if (!bytes)
        return;
    std::string_view text(*bytes);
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
            for (const Section& section : m_sections)
                currentIsDuplicate = currentIsDuplicate || EqualsNoCase1252(section.name, name);
            if (!currentIsDuplicate) {
                m_sections.push_back({std::string(name), {}});
                current = &m_sections.back();
            }
            continue;
        }
        std::size_t equals = line.find('=');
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
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (EqualsNoCase1252(name, path))
            return folder + "/" + name;
    }
    return folder + "/" + path;
}
