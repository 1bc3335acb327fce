#pragma once
// The text store of panel files: the whole file held as its non-empty lines, in file order, and typed values
// read and written as "key = value" lines of named sections. A store serves one pass: opened in read mode it
// loads the file at once; opened in write mode it starts empty and writes the whole file anew.
//
// Text is kept as the file's bytes (Windows-1252); the store converts nothing. Lines are never trimmed and
// names compare exactly. A section and a key are found at their first occurrence. A key put into a section
// for the first time goes right below the header, so keys appear in the reverse order of writing.
//
// The lines are kept in blocks, one per section header (the lines before the first header make a block of
// their own), and the first block of each name is indexed when the file is read or the section added: a
// lookup costs the same in a file of ten sections and one of ten thousand, so reading a panel stays linear
// in its size. A file larger than kMaxFileBytes, far beyond any panel, is not read.

#include "NRect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZEL {

class NIniFile {
public:
    enum Mode { kReadMode = 0, kWriteMode = 1 };
    // Ten thousand items take some 3 MB.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    // In read mode the file is loaded at once; test IsLoaded before reading. Any mode other than read and
    // write neither reads nor writes the file.
    NIniFile(std::string path, int mode);
    // A write-mode store that was changed since its last Save is written here; a failure is logged on
    // standard error, as nobody is left to report it to.
    ~NIniFile();

    NIniFile(const NIniFile&) = delete;
    NIniFile& operator=(const NIniFile&) = delete;

    bool IsLoaded() const { return m_loaded; }
    // The non-empty lines held; a file has at most this many sections.
    std::size_t GetLineCount() const { return m_lineCount; }

    // Reads the file (a regular file of at most kMaxFileBytes). A file written on Windows (CR LF) and one written with LF alone
    // read alike; a lone CR stays a character of its line. False when it cannot be read.
    bool Load();
    // Writes every line with CR LF, one empty line before each header, through a temporary file and a
    // rename. False, with the old file left whole, when anything fails; LastSaveError then tells why.
    bool Save();
    const std::string& LastSaveError() const { return m_lastSaveError; }
    void Clear();

    // The section that the short forms use; an empty name means none.
    bool SetSection(std::string_view name);

    // Long forms always succeed; short forms fail and write nothing without a current section.
    bool PutBool(std::string_view section, std::string_view key, bool value);
    bool PutString(std::string_view section, std::string_view key, std::string_view value);
    bool PutDouble(std::string_view section, std::string_view key, double value);
    bool PutLong(std::string_view section, std::string_view key, std::int32_t value);
    bool PutInt(std::string_view section, std::string_view key, int value);
    bool PutRect(std::string_view section, std::string_view key, const NRect& value);
    bool PutBool(std::string_view key, bool value);
    bool PutString(std::string_view key, std::string_view value);
    bool PutDouble(std::string_view key, double value);
    bool PutLong(std::string_view key, std::int32_t value);
    bool PutInt(std::string_view key, int value);
    bool PutRect(std::string_view key, const NRect& value);

    // Found: the decoded value and true. Missing section or key: the default and false. A short form without
    // a current section returns false and leaves the value untouched.
    bool GetBool(std::string_view section, std::string_view key, bool& value, bool defaultValue) const;
    bool GetString(std::string_view section, std::string_view key, std::string& value,
                   std::string_view defaultValue) const;
    bool GetDouble(std::string_view section, std::string_view key, double& value, double defaultValue) const;
    bool GetLong(std::string_view section, std::string_view key, std::int32_t& value,
                 std::int32_t defaultValue) const;
    bool GetInt(std::string_view section, std::string_view key, int& value, int defaultValue) const;
    bool GetRect(std::string_view section, std::string_view key, NRect& value, const NRect& defaultValue) const;
    bool GetBool(std::string_view key, bool& value, bool defaultValue) const;
    bool GetString(std::string_view key, std::string& value, std::string_view defaultValue) const;
    bool GetDouble(std::string_view key, double& value, double defaultValue) const;
    bool GetLong(std::string_view key, std::int32_t& value, std::int32_t defaultValue) const;
    bool GetInt(std::string_view key, int& value, int defaultValue) const;
    bool GetRect(std::string_view key, NRect& value, const NRect& defaultValue) const;

    // The lines of the current section as the file holds them (none without a current section). With
    // InsertLine, this lets a reader carry key lines it does not know through a save unchanged.
    std::vector<std::string> GetSectionLines() const;
    // Puts the line as it stands right below the current section's header (the section is added when
    // missing), like a key written for the first time. False without a current section, or for an empty
    // line, a section header or a line break, which would change the file's lines.
    bool InsertLine(std::string_view line);

private:
    // A section header and the lines below it up to the next header; the first block has no header.
    struct Block {
        std::string header;
        std::vector<std::string> lines;
    };

    static bool IsSectionHeader(std::string_view line);
    void AppendLine(std::string_view line);
    bool FindSection(std::string_view name, std::size_t& block) const;
    std::size_t AddSection(std::string_view name);
    bool FindKey(std::string_view key, std::string_view& value, std::size_t block, std::size_t& lineIndex) const;
    void InsertBelowHeader(std::size_t block, std::string line);
    void SetValue(std::string_view section, std::string_view key, std::string_view encodedValue);
    bool GetValue(std::string_view section, std::string_view key, std::string_view& value) const;
    bool PutInCurrentSection(std::string_view key, std::string_view encodedValue);

    template <typename T, typename Decode>
    bool GetDecoded(std::string_view section, std::string_view key, T& value, const T& defaultValue,
                    Decode decode) const;

    bool m_loaded = false;
    std::string m_path;
    std::vector<Block> m_blocks;
    // Section name to its first block.
    std::unordered_map<std::string, std::size_t> m_sectionIndex;
    std::size_t m_lineCount = 0;
    std::string m_section;
    int m_mode;
    bool m_unsaved;  // write mode: changed since the last Save
    std::string m_lastSaveError;
};

}  // namespace ZEL
