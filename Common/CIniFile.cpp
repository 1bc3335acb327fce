#include "CIniFile.h"

#include "Cp1252Text.h"
#include "NumberText.h"
#include "TextFileIo.h"

#include <fmt/format.h>

namespace {

// A Windows text-mode read ends at Ctrl-Z; files from old editors still carry one.
constexpr char kEndOfText = '\x1A';

// Calls `onLine` for every line, whether it ends in CR LF, LF or CR alone.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine)
{
    if (auto end = text.find(kEndOfText); end != std::string_view::npos)
        text = text.substr(0, end);
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        onLine(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);
    }
}

std::string Trimmed(std::string_view text)
{
    return std::string(TrimBlanks(text));
}

// What a setter stores: trimmed, without the characters that would end the written line early.
std::string StorableText(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\0')
            kept += c;
    return Trimmed(kept);
}

}  // namespace

bool CIniFile::Load(std::string path)
{
    Clear();
    m_path = std::move(path);
    auto bytes = ReadFileBytes(m_path, m_loadError);
    if (!bytes)
        return false;
    std::string_view text(*bytes);
    m_utf8Bom = StripUtf8Bom(text);
    ParseState state;
    ForEachLine(text, [&](std::string_view line) { ParseLine(TrimBlanks(line), state); });
    return true;
}

void CIniFile::ParseLine(std::string_view line, ParseState& state)
{
    if (line.empty() || line.front() == '#')
        return;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        m_sections.push_back({Trimmed(line.substr(1, line.size() - 2)), {}});
        state.current = &m_sections.back();
        return;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return;
    if (state.current == nullptr) {
        // Once per file: a file that is not an INI file at all must not bring up a box for every line.
        if (!state.reportedStrayKey)
            Report("PARSE ERROR: Key value found outside of section");
        state.reportedStrayKey = true;
        return;
    }
    state.current->entries.push_back({Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))});
}

std::string CIniFile::Serialize() const
{
    std::string text(m_utf8Bom ? kUtf8Bom : "");
    for (const Section& section : m_sections) {
        text += "\n[" + section.name + "]\n";
        for (const Entry& entry : section.entries)
            text += entry.key + " = " + entry.value + "\n";
    }
    return ToTextModeBytes(text);
}

bool CIniFile::Save(std::string path)
{
    if (path.empty())
        path = m_path;
    std::string errorText;
    if (ReplaceFileContents(path, Serialize(), errorText))
        return true;
    Report(fmt::format("Error on file {}: {}", path, errorText.substr(0, 1024)));
    return false;
}

const std::string* CIniFile::FindValue(const std::string& section, const std::string& key) const
{
    const std::string* found = nullptr;
    for (const Section& candidate : m_sections) {
        if (!EqualsNoCase1252(candidate.name, section))
            continue;
        for (const Entry& entry : candidate.entries) {
            if (EqualsNoCase1252(entry.key, key)) {
                found = &entry.value;
                break;
            }
        }
    }
    return found;
}

int CIniFile::GetInt(std::string section, std::string key, int defaultValue) const
{
    const std::string* value = FindValue(section, key);
    return value ? ParseIntLikeAtoi(*value) : defaultValue;
}

std::string CIniFile::GetString(std::string section, std::string key, std::string defaultValue) const
{
    const std::string* value = FindValue(section, key);
    return value ? *value : defaultValue;
}

double CIniFile::GetDouble(std::string section, std::string key, double defaultValue) const
{
    const std::string* value = FindValue(section, key);
    return value ? ParseDoubleLikeAtof(*value) : defaultValue;
}

void CIniFile::SetString(std::string section, std::string key, std::string value)
{
    section = StorableText(section);
    key = StorableText(key);
    value = StorableText(value);
    Section* lastMatching = nullptr;
    for (Section& candidate : m_sections) {
        if (!EqualsNoCase1252(candidate.name, section))
            continue;
        lastMatching = &candidate;
        for (Entry& entry : candidate.entries) {
            if (EqualsNoCase1252(entry.key, key)) {
                entry.value = std::move(value);
                return;
            }
        }
    }
    if (lastMatching)
        lastMatching->entries.push_back({std::move(key), std::move(value)});
    else
        m_sections.push_back({std::move(section), {{std::move(key), std::move(value)}}});
}

void CIniFile::SetInt(std::string section, std::string key, int value)
{
    SetString(std::move(section), std::move(key), FormatIntLikePrintf(value));
}

void CIniFile::SetDouble(std::string section, std::string key, double value)
{
    SetString(std::move(section), std::move(key), FormatDoubleLikePrintf(value));
}

void CIniFile::DeleteSection(std::string section)
{
    std::erase_if(m_sections, [&](const Section& s) { return EqualsNoCase1252(s.name, section); });
}

bool CIniFile::SectionExists(std::string section) const
{
    for (const Section& candidate : m_sections)
        if (EqualsNoCase1252(candidate.name, section))
            return true;
    return false;
}

std::vector<std::string> CIniFile::KeyNames(std::string section) const
{
    std::vector<std::string> names;
    for (const Section& candidate : m_sections)
        if (EqualsNoCase1252(candidate.name, section))
            for (const Entry& entry : candidate.entries)
                names.push_back(entry.key);
    return names;
}

void CIniFile::Clear()
{
    m_sections.clear();
    m_loadError = 0;
    m_utf8Bom = false;
}

void CIniFile::Report(const std::string& message) const
{
    if (m_reporter)
        m_reporter(message);
}
