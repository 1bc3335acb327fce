/*
 * Holds a panel file as blocks of raw lines: an unnamed block for lines before the first header,
 * then one block per header, with a map from section name to its first block. Reads find the first
 * line starting with "key = " in that block and decode the rest with PValueText; writes replace
 * that line or insert a new one at the top of the block, appending the section when missing. A
 * read-mode file loads in the constructor; a write-mode file starts empty and writes itself on
 * destruction while unsaved.
 */
#include "NIniFile.h"

#include "PValueText.h"
#include "TextFileIo.h"

#include <cstdio>
#include <utility>

namespace ZEL {

namespace {

constexpr std::string_view kKeySeparator = " = ";

// With an empty value this gives the "key = " prefix that FindKey matches.
std::string KeyLine(std::string_view key, std::string_view encodedValue)
{
    std::string line;
    line.reserve(key.size() + kKeySeparator.size() + encodedValue.size());
    line.append(key).append(kKeySeparator).append(encodedValue);
    return line;
}

}  // namespace

// A write-mode file counts as unsaved from the start, so it is written on destruction even if
// nothing is put.
NIniFile::NIniFile(std::string path, int mode)
    : m_path(std::move(path)), m_mode(mode), m_unsaved(mode == kWriteMode)
{
    // Other modes neither load nor write; a read-mode file that can't be read stays empty.
    if (m_mode == kReadMode)
        Load();
}

NIniFile::~NIniFile()
{
    if (m_mode == kWriteMode && m_unsaved && !Save())
        std::fprintf(stderr, "Panel file %s not written: %s\n", m_path.c_str(), m_lastSaveError.c_str());
    Clear();
}

bool NIniFile::Load()
{
    Clear();
    // A failed read leaves the contents cleared and m_loaded false.
    auto bytes = ReadRegularFileBytes(m_path, kMaxFileBytes);
    if (!bytes)
        return false;
    std::string_view text = *bytes;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline left, end is npos and the rest is the last line, which keeps any
        // trailing CR since the loop below strips only before a newline.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // CR CR LF is one line end as well: a file converted to CR LF twice holds it, and the writer never ends a
        // line with a CR of its own (a value's CR is written as '|').
        while (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Empty lines, also those that were only CRs, are dropped and so vanish on the next Save.
        if (!line.empty())
            AppendLine(line);
    }
    m_loaded = true;
    return true;
}

void NIniFile::AppendLine(std::string_view line)
{
    // Counts headers as well as key lines.
    ++m_lineCount;
    if (!IsSectionHeader(line)) {
        if (m_blocks.empty())
            m_blocks.emplace_back();
        m_blocks.back().lines.emplace_back(line);
        return;
    }
    if (m_blocks.empty())
        m_blocks.emplace_back();  // the block before the first header stays first, even when empty
    // Each header opens a new block, even a repeated name; "[Panel]" is indexed below as "Panel".
    m_blocks.push_back(Block{std::string(line), {}});
    // The first header of a name is the one found; later ones are carried along unseen.
    m_sectionIndex.emplace(std::string(line.substr(1, line.size() - 2)), m_blocks.size() - 1);
}

bool NIniFile::Save()
{
    std::string bytes;
    for (const Block& block : m_blocks) {
        // The unnamed block has no header, so the file begins with its lines; each header follows
        // an empty line.
        if (!block.header.empty()) {
            bytes += "\r\n";
            bytes += block.header;
            bytes += "\r\n";
        }
        for (const std::string& line : block.lines) {
            bytes += line;
            bytes += "\r\n";
        }
    }
    // Cleared before writing, so a failed write is not tried again by the destructor.
    m_unsaved = false;
    m_lastSaveError.clear();
    if (!ReplaceFileContents(m_path, bytes, m_lastSaveError))
        return false;
    m_loaded = true;
    return true;
}

void NIniFile::Clear()
{
    // The current section name and the unsaved flag stay as they are.
    m_blocks.clear();
    m_sectionIndex.clear();
    m_lineCount = 0;
    m_loaded = false;
}

bool NIniFile::SetSection(std::string_view name)
{
    // Never fails and creates nothing; the section is added by the first write into it.
    m_section = name;
    return true;
}

bool NIniFile::IsSectionHeader(std::string_view line)
{
    // More than two characters, so "[]" is an ordinary line.
    return line.size() > 2 && line.front() == '[' && line.back() == ']';
}

bool NIniFile::FindSection(std::string_view name, std::size_t& block) const
{
    const auto found = m_sectionIndex.find(std::string(name));
    if (found == m_sectionIndex.end())
        return false;
    block = found->second;
    return true;
}

std::size_t NIniFile::AddSection(std::string_view name)
{
    std::string header;
    header.reserve(name.size() + 2);
    header.append("[").append(name).append("]");
    // Through AppendLine so the block is indexed like a loaded one; it goes after every existing
    // block.
    AppendLine(header);
    return m_blocks.size() - 1;
}

bool NIniFile::FindKey(std::string_view key, std::string_view& value, std::size_t block,
                       std::size_t& lineIndex) const
{
    // Matched by prefix, first hit only: key "Height" finds "Height = 12" but not "Heights = 1".
    const std::string prefix = KeyLine(key, "");
    const std::vector<std::string>& lines = m_blocks[block].lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.starts_with(prefix)) {
            value = line.substr(prefix.size());
            lineIndex = i;
            return true;
        }
    }
    return false;
}

void NIniFile::InsertBelowHeader(std::size_t block, std::string line)
{
    std::vector<std::string>& lines = m_blocks[block].lines;
    // New keys go first, so a block lists its keys in reverse order of their first put.
    lines.insert(lines.begin(), std::move(line));
    ++m_lineCount;
    if (m_mode == kWriteMode)
        m_unsaved = true;
}

void NIniFile::SetValue(std::string_view section, std::string_view key, std::string_view encodedValue)
{
    std::size_t block = 0;
    if (!FindSection(section, block))
        block = AddSection(section);
    std::string_view oldValue;
    std::size_t line = 0;
    // A replaced key keeps its place in the block and m_lineCount stays the same.
    if (FindKey(key, oldValue, block, line)) {
        m_blocks[block].lines[line] = KeyLine(key, encodedValue);
        if (m_mode == kWriteMode)
            m_unsaved = true;
    } else {
        InsertBelowHeader(block, KeyLine(key, encodedValue));
    }
}

bool NIniFile::GetValue(std::string_view section, std::string_view key, std::string_view& value) const
{
    std::size_t block = 0;
    std::size_t line = 0;
    // The value is a view into the stored line and lasts only until the file is changed.
    return FindSection(section, block) && FindKey(key, value, block, line);
}

std::vector<std::string> NIniFile::GetSectionLines() const
{
    std::size_t block = 0;
    // A copy of the first block with the current name; later blocks of that name are left out.
    if (m_section.empty() || !FindSection(m_section, block))
        return {};
    return m_blocks[block].lines;
}

bool NIniFile::InsertLine(std::string_view line)
{
    // No section, an empty line, a header or a line with a newline would each be lost or change
    // the block layout on reload.
    if (m_section.empty() || line.empty() || IsSectionHeader(line) || line.find('\n') != std::string_view::npos)
        return false;
    std::size_t block = 0;
    if (!FindSection(m_section, block))
        block = AddSection(m_section);
    InsertBelowHeader(block, std::string(line));
    return true;
}

bool NIniFile::PutInCurrentSection(std::string_view key, std::string_view encodedValue)
{
    if (m_section.empty())
        return false;
    SetValue(m_section, key, encodedValue);
    return true;
}

template <typename T, typename Decode>
bool NIniFile::GetDecoded(std::string_view section, std::string_view key, T& value, const T& defaultValue,
                          Decode decode) const
{
    std::string_view raw;
    // A missing key writes the default and returns false; a found value is decoded however
    // PValueText reads it.
    if (!GetValue(section, key, raw)) {
        value = defaultValue;
        return false;
    }
    value = decode(raw);
    return true;
}

bool NIniFile::PutBool(std::string_view section, std::string_view key, bool value)
{
    // Section-named puts always succeed, adding the section when it is missing.
    SetValue(section, key, PValueText::FromBool(value));
    return true;
}

bool NIniFile::PutString(std::string_view section, std::string_view key, std::string_view value)
{
    SetValue(section, key, PValueText::FromMultiLineText(value));
    return true;
}

bool NIniFile::PutDouble(std::string_view section, std::string_view key, double value)
{
    SetValue(section, key, PValueText::FromDouble(value));
    return true;
}

bool NIniFile::PutLong(std::string_view section, std::string_view key, std::int32_t value)
{
    SetValue(section, key, PValueText::FromLong(value));
    return true;
}

bool NIniFile::PutInt(std::string_view section, std::string_view key, int value)
{
    // An int is written through the long encoder and read back through ToLong.
    SetValue(section, key, PValueText::FromLong(value));
    return true;
}

bool NIniFile::PutRect(std::string_view section, std::string_view key, const NRect& value)
{
    SetValue(section, key, PValueText::FromRect(value));
    return true;
}

bool NIniFile::PutBool(std::string_view key, bool value)
{
    // Without a current section nothing is written and false is returned.
    return PutInCurrentSection(key, PValueText::FromBool(value));
}

bool NIniFile::PutString(std::string_view key, std::string_view value)
{
    return PutInCurrentSection(key, PValueText::FromMultiLineText(value));
}

bool NIniFile::PutDouble(std::string_view key, double value)
{
    return PutInCurrentSection(key, PValueText::FromDouble(value));
}

bool NIniFile::PutLong(std::string_view key, std::int32_t value)
{
    return PutInCurrentSection(key, PValueText::FromLong(value));
}

bool NIniFile::PutInt(std::string_view key, int value)
{
    return PutInCurrentSection(key, PValueText::FromLong(value));
}

bool NIniFile::PutRect(std::string_view key, const NRect& value)
{
    return PutInCurrentSection(key, PValueText::FromRect(value));
}

bool NIniFile::GetBool(std::string_view section, std::string_view key, bool& value, bool defaultValue) const
{
    return GetDecoded(section, key, value, defaultValue, PValueText::ToBool);
}

bool NIniFile::GetString(std::string_view section, std::string_view key, std::string& value,
                         std::string_view defaultValue) const
{
    // The default becomes a std::string so value and default share the type T.
    return GetDecoded(section, key, value, std::string(defaultValue), PValueText::ToMultiLineText);
}

bool NIniFile::GetDouble(std::string_view section, std::string_view key, double& value, double defaultValue) const
{
    return GetDecoded(section, key, value, defaultValue, PValueText::ToDouble);
}

bool NIniFile::GetLong(std::string_view section, std::string_view key, std::int32_t& value,
                       std::int32_t defaultValue) const
{
    return GetDecoded(section, key, value, defaultValue, PValueText::ToLong);
}

bool NIniFile::GetInt(std::string_view section, std::string_view key, int& value, int defaultValue) const
{
    return GetDecoded(section, key, value, defaultValue, PValueText::ToLong);
}

bool NIniFile::GetRect(std::string_view section, std::string_view key, NRect& value,
                       const NRect& defaultValue) const
{
    return GetDecoded(section, key, value, defaultValue, PValueText::ToRect);
}

bool NIniFile::GetBool(std::string_view key, bool& value, bool defaultValue) const
{
    // Without a current section the value is left untouched, not set to the default, and false is
    // returned.
    return !m_section.empty() && GetBool(m_section, key, value, defaultValue);
}

bool NIniFile::GetString(std::string_view key, std::string& value, std::string_view defaultValue) const
{
    return !m_section.empty() && GetString(m_section, key, value, defaultValue);
}

bool NIniFile::GetDouble(std::string_view key, double& value, double defaultValue) const
{
    return !m_section.empty() && GetDouble(m_section, key, value, defaultValue);
}

bool NIniFile::GetLong(std::string_view key, std::int32_t& value, std::int32_t defaultValue) const
{
    return !m_section.empty() && GetLong(m_section, key, value, defaultValue);
}

bool NIniFile::GetInt(std::string_view key, int& value, int defaultValue) const
{
    return !m_section.empty() && GetInt(m_section, key, value, defaultValue);
}

bool NIniFile::GetRect(std::string_view key, NRect& value, const NRect& defaultValue) const
{
    return !m_section.empty() && GetRect(m_section, key, value, defaultValue);
}

}  // namespace ZEL
