#pragma once
// The DNC file list: one folder of the DNC folder at a time as fixed-width entries for the machine's pendant,
// the page the pendant shows (rows × columns entries from the first visible one) and the selection moves of
// the pendant's arrow and page keys. The window that mirrors it on the PC only draws this model.
//
// An entry's text is its display part, "|", and its path blank-padded as the pendant protocol hands it on.
// Paths never lead above the root folder: its parent entry is not listed and a folder outside it shows the
// root instead.

#include "JobFileType.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDncFileList {
public:
    enum class EntryKind { Parent, Folder, File, Blank };
    enum class Direction { Next, Previous };

    struct Entry {
        EntryKind kind = EntryKind::Blank;
        std::string display;  // exactly the entry width for all but blank entries
        std::string path;     // folders end with "/"
        // The path as held in the entry text, blank-padded to the field width.
        std::string PaddedPath() const;
        // "display|padded path"; empty for a blank entry.
        std::string Text() const;
        bool IsFolder() const { return kind == EntryKind::Parent || kind == EntryKind::Folder; }
    };

    // The job kind of a file by its name (CJobFileTypes::TypeOfFile).
    using FileTypeOf = std::function<JobFileType(const std::string& path)>;
    using Log = std::function<void(const std::string&)>;

    CDncFileList(FileTypeOf fileTypeOf, Log log);

    // The DNC folder; every listing stays inside it.
    void SetRoot(const std::string& folder);
    const std::string& Root() const { return m_root; }
    void SetGrid(int rows, int columns);
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    int PageSize() const { return m_rows * m_columns; }

    // Lists one folder (the root when it lies outside the root), selects the first entry, page cursor 1.
    void ShowFolder(const std::string& folder, int width);
    // The folder listed last, normalised and ending with "/" (empty when the list is cleared).
    const std::string& ShownFolder() const { return m_shown; }
    void DeleteAllItems();

    const std::vector<Entry>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    std::optional<std::size_t> Selection() const { return m_selection; }
    const Entry* SelectedEntry() const;
    std::size_t FirstVisible() const { return m_firstVisible; }
    int PageCursor() const { return m_cursor; }
    void SetPageCursor(int cursor) { m_cursor = cursor; }

    // Selects an entry and scrolls it into view: one above the page becomes its first, one below its last.
    void Select(std::size_t index);
    // Makes the entry the first visible one.
    void ScrollToTop(std::size_t index);

    bool StepEntry(Direction direction);
    bool EntryLeft();
    bool EntryRight();
    void RowUp();
    void RowDown();
    void PageUp();
    void PageDown();

    // Case-insensitive substring search of entry texts from the entry after `start` (the selection when
    // none), downwards and wrapping; `start` itself is never examined.
    std::optional<std::size_t> FindItem(const std::string& text, std::optional<std::size_t> start = {}) const;
    // The entry whose path is exactly `path` (folders with or without their closing "/").
    std::optional<std::size_t> FindPath(const std::string& path) const;

    // "/a/b/../c" as "/a/c/": absolute, without "." and "..", ending with "/".
    static std::string NormalFolder(const std::string& folder);
    // Whether the normal folder `folder` is `root` or lies below it.
    static bool IsInside(const std::string& folder, const std::string& root);

private:
    void AddFolderEntries(int width, const std::string& folder);
    void ShortenNames(int width, const std::vector<std::size_t>& fileEntries);
    void AlignAfterUpwardMove();
    void AlignAfterDownwardMove();
    int StepRepeatedly(Direction direction, int times);
    void StepUntilFails(Direction direction);

    FileTypeOf m_fileTypeOf;
    Log m_log;
    std::string m_root;
    std::string m_shown;
    int m_rows = 2;
    int m_columns = 2;
    std::vector<Entry> m_entries;
    std::optional<std::size_t> m_selection;
    std::size_t m_firstVisible = 0;
    int m_cursor = 1;
};
