#pragma once
// CONTROL.KCF, the record of a multi-sheet run in the run's folder: an INI text with one section [Files]
// (found without regard to case) holding DirName, the run's folder with a closing "/", and one key per sheet
// sent successfully, the sheet's full path, value 1. Sheet paths compare exactly: Linux names differ by case.

#include <map>
#include <string>

class CSheetControlFile {
public:
    static constexpr const char* kFileName = "CONTROL.KCF";

    // Reads the file of `path`; an absent or unreadable file gives an empty record that remembers the path.
    void Load(const std::string& path);
    // Writes the record to the remembered path; false when it could not be written.
    bool Save() const;
    const std::string& Path() const { return m_path; }

    // DirName, or "INVALID" when the file has none.
    std::string DirName() const;
    void SetDirName(const std::string& folder) { m_dirName = folder; }
    // Whether the sheet is recorded with a value of 0 or more (sent).
    bool IsSent(const std::string& sheetPath) const;
    void MarkSent(const std::string& sheetPath) { m_sheets[sheetPath] = 1; }

private:
    std::string m_path;
    std::string m_dirName;
    std::map<std::string, long> m_sheets;
};
