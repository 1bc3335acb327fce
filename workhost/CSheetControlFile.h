#pragma once
// CONTROL.KCF, the record of a multi-sheet run in the run's folder: an INI text with one section [Files]
// (found without regard to case) holding DirName, the run's folder with a closing "/", and one key per sheet
// sent successfully, the sheet's full path, value 1. Sheet paths compare exactly: Linux names differ by case.
//
// A second section, [Stamps], says what each recorded sheet's file was when it was cut (size, modification and
// change times, a digest of its contents), so that a sheet posted again under the same name (a corrected nest
// after a broken run) is known for another sheet. Readers that know only [Files] pass over it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class CSheetControlFile {
public:
    static constexpr const char* kFileName = "CONTROL.KCF";

    // What a sheet's file was when it was sent.
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        std::uint64_t digest = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The stamp of the file as it is now; nothing when it cannot be read.
    static std::optional<Stamp> StampOf(const std::string& path);

    enum class Record {
        NotSent,
        Sent,
        // Recorded, but the file under that path is not the one that was cut.
        SentThenChanged,
    };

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
    // Whether the sheet was sent, and whether its file is still the one sent. A sheet recorded without its stamp
    // (by an older host, or by hand) is taken as sent, as it always was.
    Record RecordOf(const std::string& sheetPath) const;
    // Records the sheet as sent, with the stamp of the file that was sent when there is one.
    void MarkSent(const std::string& sheetPath, const std::optional<Stamp>& stamp = std::nullopt);

private:
    std::string m_path;
    std::string m_dirName;
    std::map<std::string, long> m_sheets;
    std::map<std::string, Stamp> m_stamps;
};
