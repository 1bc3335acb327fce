#include "CIniFile.h"

#include "Cp1252Text.h"
#include "FileUpdateLock.h"
#include "NumberText.h"
#include "TextFileIo.h"
#include "TextFileReading.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// A Windows text-mode read ends at Ctrl-Z; files from old editors still carry one.
constexpr char kEndOfText = '\x1A';

// Calls `onLine` for every line, whether it ends in CR LF, LF or CR alone (the text ends at a Ctrl-Z).
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine)
{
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

// The line end a file is written with: the one its first line ends with, CR LF for a file of one line or none
// (the form the programs of Windows write).
std::string LineEndOf(std::string_view text)
{
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return "\r\n";
    if (text[end] == '\n')
        return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

// The text with every LF written as the given line end.
std::string WithLineEnds(std::string_view text, const std::string& lineEnd)
{
    if (lineEnd == "\n")
        return std::string(text);
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            bytes += lineEnd;
        else
            bytes += c;
    }
    return bytes;
}

std::string Trimmed(std::string_view text)
{
    return std::string(TrimBlanks(text));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// Whether the text after a closing bracket or quote leaves that bracket or quote the end of what is read:
// nothing but blanks, or a comment.
bool IsNothingOrComment(std::string_view rest)
{
    rest = TrimBlanks(rest);
    return rest.empty() || rest.front() == ';' || rest.front() == '#';
}

// The same after a value's closing quote, where only ";" starts a comment ("#" may stand in a value).
bool IsNothingOrValueComment(std::string_view rest)
{
    rest = TrimBlanks(rest);
    return rest.empty() || rest.front() == ';';
}

struct SectionHeader {
    std::string name;
    std::string comment;
};

// "[name]", "[ name ]" or "[name] ; comment"; a line with more after the bracket is no header.
std::optional<SectionHeader> ParseSectionHeader(std::string_view line)
{
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos || !IsNothingOrComment(line.substr(close + 1)))
        return std::nullopt;
    return SectionHeader{Trimmed(line.substr(1, close - 1)), Trimmed(line.substr(close + 1))};
}

struct ValueText {
    std::string value;
    std::string comment;
};

// The value after a key's "=": one pair of quotes around it taken off, a trailing comment cut off.
ValueText ParseValue(std::string_view text)
{
    text = TrimBlanks(text);
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        // The first matching quote that only blanks or a comment follow closes the value.
        for (size_t close = text.find(text.front(), 1); close != std::string_view::npos;
             close = text.find(text.front(), close + 1)) {
            if (IsNothingOrValueComment(text.substr(close + 1)))
                return {std::string(text.substr(1, close - 1)), Trimmed(text.substr(close + 1))};
        }
    }
    for (size_t at = text.find(';'); at != std::string_view::npos; at = text.find(';', at + 1)) {
        if (at == 0 || IsBlank(text[at - 1]))
            return {Trimmed(text.substr(0, at)), Trimmed(text.substr(at))};
    }
    return {std::string(text), {}};
}

// The text a value is written as: quoted when it would not read back as it stands (a ";" after a blank, quotes
// around it), in the quotes that give it back.
std::string WrittenValue(const std::string& value)
{
    if (ParseValue(value).value == value)
        return value;
    for (const char quote : {'"', '\''}) {
        std::string quoted = quote + value + quote;
        if (ParseValue(quoted).value == value)
            return quoted;
    }
    return value;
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
    m_wholeFile = false;
    m_path = std::move(path);
    TextFileReading reading = TextFileReading::Read(m_path);
    m_loadError = reading.Error();
    m_loadFailure = reading.Reason();
    if (!reading.Taken())
        return false;
    Parse(reading.TakeBytes());
    return true;
}

bool CIniFile::LoadBytes(std::string path, const std::string& bytes)
{
    Clear();
    m_wholeFile = false;
    m_path = std::move(path);
    if (std::string fault = TextFileReading::ContentFault(bytes); !fault.empty()) {
        m_loadError = EILSEQ;
        m_loadFailure = std::move(fault);
        return false;
    }
    Parse(bytes);
    return true;
}

void CIniFile::Parse(const std::string& bytes)
{
    m_loadedEmpty = TextFileReading::HoldsNoText(bytes);
    std::string_view text(bytes);
    m_utf8Bom = StripUtf8Bom(text);
    if (auto end = text.find(kEndOfText); end != std::string_view::npos) {
        m_tail = std::string(text.substr(end));
        text = text.substr(0, end);
    }
    m_lineEnd = LineEndOf(text);
    ParseState state;
    ForEachLine(text, [&](std::string_view line) { ParseLine(line, state); });
    m_loadedKeys = HoldsKeys();
}

void CIniFile::ParseLine(std::string_view asItStood, ParseState& state)
{
    const std::string_view line = TrimBlanks(asItStood);
    if (line.empty())
        return;
    if (std::optional<SectionHeader> header = ParseSectionHeader(line)) {
        m_sections.push_back({std::move(header->name), std::move(header->comment), {}, std::string(asItStood)});
        state.current = &m_sections.back();
        return;
    }
    size_t equals = line.find('=');
    if (line.front() == '#' || equals == std::string_view::npos || equals == 0) {
        // Read by nobody, but the user's own: it stays where and as it stood.
        Entry kept{std::string(asItStood), {}, {}, false, {}};
        if (state.current)
            state.current->entries.push_back(std::move(kept));
        else
            m_leadingComments.push_back(std::move(kept.key));
        return;
    }
    if (state.current == nullptr) {
        // Once per file: a file that is not an INI file at all must not bring up a box for every line.
        if (!state.reportedStrayKey)
            Report("PARSE ERROR: Key value found outside of section");
        state.reportedStrayKey = true;
        return;
    }
    ValueText value = ParseValue(line.substr(equals + 1));
    state.current->entries.push_back({Trimmed(line.substr(0, equals)), std::move(value.value),
                                      std::move(value.comment), true, std::string(asItStood)});
}

std::string CIniFile::Serialize() const
{
    std::string text(m_utf8Bom ? kUtf8Bom : "");
    for (const std::string& line : m_leadingComments)
        text += line + "\n";
    // Blank lines are not kept, but a first line that begins as a UTF-16 byte-order mark would (the letters
    // "\xFE\xFF" or "\xFF\xFE" of Windows-1252) stood after one, or the file would not have been read: it keeps
    // one, so that the saved file is not refused by every reader as UTF-16 text.
    if (text.starts_with("\xFE\xFF") || text.starts_with("\xFF\xFE"))
        text.insert(0, "\n");
    const auto withComment = [](std::string line, const std::string& comment) {
        return comment.empty() ? line : line + " " + comment;
    };
    for (const Section& section : m_sections) {
        text += "\n" +
                (section.line.empty() ? withComment("[" + section.name + "]", section.comment) : section.line) +
                "\n";
        for (const Entry& entry : section.entries) {
            if (!entry.isKey)
                text += entry.key + "\n";
            else if (!entry.line.empty())
                text += entry.line + "\n";
            else
                text += withComment(entry.key + " = " + WrittenValue(entry.value), entry.comment) + "\n";
        }
    }
    return WithLineEnds(text, m_lineEnd) + m_tail;
}

bool CIniFile::HoldsKeys() const
{
    for (const Section& section : m_sections)
        for (const Entry& entry : section.entries)
            if (entry.isKey)
                return true;
    return false;
}

bool CIniFile::MergeWithFile(const std::string& path, CIniFile& merged) const
{
    if (merged.Load(path)) {
        if (m_loadedKeys && merged.LoadedEmpty()) {
            Report(fmt::format("Error on file {}: {}", path, kEmptiedSinceRead));
            return false;
        }
        for (const Change& change : m_changes) {
            if (change.deletesSection)
                merged.DeleteSection(change.section);
            else if (change.deletesKey)
                merged.DeleteKey(change.section, change.key);
            else
                merged.SetString(change.section, change.key, change.value);
        }
        return true;
    }
    if (merged.LoadError() == ENOENT) {
        merged = *this;  // gone since the load: written as this object holds it
        return true;
    }
    Report(fmt::format("Error on file {}: {}", path, merged.LoadFailure()));
    return false;
}

bool CIniFile::MayWriteOver(const std::string& path) const
{
    // Only a file of the kind Load takes is replaced: a UTF-16 file or a FIFO read as nothing would otherwise
    // be replaced by the few keys set on it. One that cannot be read at all is left to the write to report.
    const TextFileReading target = TextFileReading::Read(path);
    if (target.Error() != EILSEQ && target.Error() != EINVAL && target.Error() != EISDIR && target.Error() != EFBIG)
        return true;
    Report(fmt::format("Error on file {}: {}", path, target.Reason()));
    return false;
}

bool CIniFile::Save(std::string path)
{
    if (path.empty())
        path = m_path;
    const bool merging = !m_wholeFile && path == m_path;
    FileUpdateLock lock(path, m_lockPatience);
    if (RefusedForTheLock(path, lock))
        return false;
    CIniFile merged;
    if (merging ? !MergeWithFile(path, merged) : !MayWriteOver(path))
        return false;
    std::string errorText;
    if (!ReplaceFileContents(path, merging ? merged.Serialize() : Serialize(), errorText)) {
        Report(fmt::format("Error on file {}: {}", path, errorText.substr(0, 1024)));
        return false;
    }
    if (merging) {
        m_leadingComments = std::move(merged.m_leadingComments);
        m_sections = std::move(merged.m_sections);
        m_utf8Bom = merged.m_utf8Bom;
        m_lineEnd = merged.m_lineEnd;
        m_tail = std::move(merged.m_tail);
        m_loadedKeys = HoldsKeys();
    }
    m_changes.clear();
    return true;
}

bool CIniFile::RefusedForTheLock(const std::string& path, const FileUpdateLock& lock) const
{
    if (!lock.Busy())
        return false;
    Report(fmt::format("Error on file {}: the folder {} is kept locked by another program", path, lock.Folder()));
    return true;
}

bool CIniFile::Update(std::string path, const UpdateChange& change)
{
    FileUpdateLock lock(path, m_lockPatience);
    if (RefusedForTheLock(path, lock))
        return false;
    // What the file's lines tell the user was told when it was first read.
    Reporter reporter = std::exchange(m_reporter, nullptr);
    const bool loaded = Load(path);
    m_reporter = std::move(reporter);
    if (!loaded && m_loadError != ENOENT) {
        Report(fmt::format("Error on file {}: {}", path, m_loadFailure));
        return false;
    }
    std::string refusal;
    const UpdateStep step = change(*this, refusal);
    if (step == UpdateStep::kRefused) {
        Report(fmt::format("Error on file {}: {}", path, refusal));
        return false;
    }
    if (step == UpdateStep::kWrite) {
        std::string errorText;
        if (!ReplaceFileContents(path, Serialize(), errorText)) {
            Report(fmt::format("Error on file {}: {}", path, errorText.substr(0, 1024)));
            return false;
        }
    }
    m_changes.clear();
    return true;
}

const CIniFile::Entry* CIniFile::FindEntry(const std::string& section, const std::string& key) const
{
    const Entry* found = nullptr;
    for (const Section& candidate : m_sections) {
        if (!EqualsNoCase1252(candidate.name, section))
            continue;
        for (const Entry& entry : candidate.entries) {
            if (entry.isKey && EqualsNoCase1252(entry.key, key)) {
                found = &entry;
                break;
            }
        }
    }
    return found;
}

CIniFile::Entry* CIniFile::FindEntry(const std::string& section, const std::string& key)
{
    return const_cast<Entry*>(std::as_const(*this).FindEntry(section, key));
}

const std::string* CIniFile::FindValue(const std::string& section, const std::string& key) const
{
    const Entry* entry = FindEntry(section, key);
    return entry ? &entry->value : nullptr;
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
    m_changes.push_back({section, key, value, false, false});
    // The key every lookup reads, so that what is set is what is read back.
    if (Entry* read = FindEntry(section, key)) {
        if (read->value != value)
            read->line.clear();  // written anew; a line set to what it holds stays as it stood
        read->value = std::move(value);
        return;
    }
    Section* lastMatching = nullptr;
    for (Section& candidate : m_sections)
        if (EqualsNoCase1252(candidate.name, section))
            lastMatching = &candidate;
    if (lastMatching)
        lastMatching->entries.push_back({std::move(key), std::move(value), {}, true, {}});
    else
        m_sections.push_back({std::move(section), {}, {{std::move(key), std::move(value), {}, true, {}}}, {}});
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
    m_changes.push_back({section, {}, {}, true, false});
    std::erase_if(m_sections, [&](const Section& s) { return EqualsNoCase1252(s.name, section); });
}

void CIniFile::DeleteKey(std::string section, std::string key)
{
    m_changes.push_back({section, key, {}, false, true});
    for (Section& candidate : m_sections) {
        if (EqualsNoCase1252(candidate.name, section))
            std::erase_if(candidate.entries,
                          [&](const Entry& entry) { return entry.isKey && EqualsNoCase1252(entry.key, key); });
    }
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
                if (entry.isKey)
                    names.push_back(entry.key);
    return names;
}

void CIniFile::Clear()
{
    m_changes.clear();
    m_wholeFile = true;
    m_leadingComments.clear();
    m_sections.clear();
    m_loadError = 0;
    m_loadFailure.clear();
    m_loadedEmpty = false;
    m_loadedKeys = false;
    m_utf8Bom = false;
    m_lineEnd = "\r\n";
    m_tail.clear();
}

void CIniFile::Report(const std::string& message) const
{
    if (m_reporter)
        m_reporter(message);
}
