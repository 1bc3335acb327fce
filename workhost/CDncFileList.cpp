/*
 * Builds the pendant's list of one folder and moves the selection over it. ShowFolder normalises
 * the folder, keeps it inside the root, clears the list and calls AddFolderEntries, which adds a
 * parent entry, the subfolders, the job files and trailing blank entries. ShortenNames then fits
 * the file names to the entry width. The selection, the first visible entry and the page cursor
 * are state shared by every move. Row, page and edge moves are built from repeated StepEntry
 * calls, which also keep the cursor between 1 and PageSize.
 */
#include "CDncFileList.h"

#include "HostText.h"
#include "MachineText.h"
#include "SortedFolderListing.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Path fields as wide as the entry texts always held them: the pendant protocol hands paths on padded.
constexpr std::size_t kFilePathField = 245;
constexpr std::size_t kFolderPathField = 255;

// Widths count the characters the pendant shows, whatever their UTF-8 length here.
using machinetext::PaddedTo;
using machinetext::Length;
using machinetext::Prefix;

// Letter case changes only ASCII letters: names are file-system bytes and may be UTF-8.
std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

using hosttext::RightTrimmed;

// Everything before the last dot: "a.b.nc" gives "a.b", a name without a dot stays whole, and
// ".nc" gives an empty base.
std::string BaseName(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A name wider than width-2 is cut to width-3 characters plus "*". With width 8, "projects"
// becomes "[PROJE*]", exactly 8 characters. Widths under 3 leave the name uncut.
std::string FolderDisplay(const std::string& name, int width)
{
    std::string shown = AsciiUpper(name);
    if (width >= 3 && Length(shown) > static_cast<std::size_t>(width - 2))
        shown = Prefix(shown, width - 3) + "*";
    return PaddedTo("[" + shown + "]", width);
}

}  // namespace

std::string CDncFileList::Entry::PaddedPath() const
{
    if (kind == EntryKind::Blank)
        return {};
    // Folders pad to 255 characters and files to 245, so the path field of each kind keeps one
    // fixed width.
    return PaddedTo(path, kind == EntryKind::Folder ? kFolderPathField : kFilePathField);
}

std::string CDncFileList::Entry::Text() const
{
    return kind == EntryKind::Blank ? std::string() : display + "|" + PaddedPath();
}

CDncFileList::CDncFileList(FileTypeOf fileTypeOf, Log log)
    : m_fileTypeOf(std::move(fileTypeOf)), m_log(std::move(log))
{
}

void CDncFileList::SetRoot(const std::string& folder)
{
    m_root = NormalFolder(folder);
}

void CDncFileList::SetGrid(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
}

// An empty folder means the working directory. lexically_normal resolves "." and ".." by text
// alone. The closing "/" makes IsInside refuse "/dnc2/" under the root "/dnc/".
std::string CDncFileList::NormalFolder(const std::string& folder)
{
    std::string text = fs::absolute(fs::path(folder.empty() ? std::string(".") : folder)).lexically_normal().string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

bool CDncFileList::IsInside(const std::string& folder, const std::string& root)
{
    // A plain prefix test, which relies on both folders coming from NormalFolder and ending with
    // "/".
    return folder.compare(0, root.size(), root) == 0;
}

void CDncFileList::DeleteAllItems()
{
    m_entries.clear();
    m_selection.reset();
    m_firstVisible = 0;
    m_shown.clear();
}

void CDncFileList::ShowFolder(const std::string& folder, int width)
{
    // Trailing blanks are dropped, so a path taken blank-padded from an entry text names the same
    // folder. An empty root leaves any folder allowed.
    std::string shown = NormalFolder(RightTrimmed(folder));
    if (!m_root.empty() && !IsInside(shown, m_root))
        shown = m_root;
    DeleteAllItems();
    m_shown = shown;
    AddFolderEntries(width, shown);
    // A fresh listing starts with the cursor in slot 1 and, unless the list is empty, the first
    // entry selected at the top of the page.
    m_cursor = 1;
    if (!m_entries.empty())
        Select(0);
    m_firstVisible = 0;
}

void CDncFileList::AddFolderEntries(int width, const std::string& folder)
{
    int counted = 0;
    if (width > 0) {
        // The parent entry is listed only below the root. "/dnc/a/" plus ".." normalises to
        // "/dnc/".
        if (!m_root.empty() && folder != m_root) {
            m_entries.push_back({EntryKind::Parent, PaddedTo("[..]", width), NormalFolder(folder + "..")});
            ++counted;
        }
        FolderListing listing = SortedFolderListing(folder);
        // Room is reserved for the blanks as well, at most a page and one more.
        m_entries.reserve(m_entries.size() + listing.folders.size() + listing.files.size() +
                          static_cast<std::size_t>(std::max(PageSize(), 0)) + 1);
        if (listing.unsafeNames > 0 && m_log)
            m_log("DNC: " + std::to_string(listing.unsafeNames) + " name(s) with control characters not listed in " +
                  folder);
        for (const auto& sub : listing.folders)
            m_entries.push_back({EntryKind::Folder, FolderDisplay(sub.name, width), sub.path + "/"});
        // Entries are counted up to the first subfolder, so a short folder still fills a page and one more.
        bool counting = listing.folders.empty();
        // The parent entry counts 1 and the subfolders 1 together; without subfolders every listed
        // file counts. A 4-entry page with a parent entry and subfolders gets 4-2+1 = 3 blanks.
        counted += listing.folders.empty() ? 0 : 1;
        std::vector<std::size_t> fileEntries;
        for (auto& file : listing.files) {
            // Files of unknown job type are neither listed nor counted.
            if (m_fileTypeOf(file.path) == JobFileUnknown)
                continue;
            fileEntries.push_back(m_entries.size());
            m_entries.push_back({EntryKind::File, AsciiLower(BaseName(file.name)), std::move(file.path)});
            if (counting)
                ++counted;
        }
        ShortenNames(width, fileEntries);
    }
    // With width 0 or less nothing is listed, so the list is PageSize+1 blank entries.
    for (int blanks = PageSize() - counted + 1; blanks > 0; --blanks)
        m_entries.push_back({});
}

void CDncFileList::ShortenNames(int width, const std::vector<std::size_t>& fileEntries)
{
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    // Files of one base name lie next to each other once sorted by the base name's hash; only files whose
    // hashes meet are compared.
    std::vector<bool> sharesBase(fileEntries.size());
    {
        // At this point display still holds the lowercased base name, so equal displays mean a
        // shared base.
        const auto base = [&](std::size_t file) -> const std::string& { return m_entries[fileEntries[file]].display; };
        std::vector<std::pair<std::size_t, std::size_t>> byHash;
        byHash.reserve(fileEntries.size());
        for (std::size_t file = 0; file < fileEntries.size(); ++file)
            byHash.emplace_back(std::hash<std::string>{}(base(file)), file);
        std::sort(byHash.begin(), byHash.end());
        // Each run of equal hashes is one group, and only pairs inside a group are compared by
        // text.
        for (std::size_t first = 0, last = 0; first < byHash.size(); first = last) {
            while (last < byHash.size() && byHash[last].first == byHash[first].first)
                ++last;
            for (std::size_t a = first; a < last; ++a)
                for (std::size_t b = a + 1; b < last; ++b)
                    if (base(byHash[a].second) == base(byHash[b].second))
                        sharesBase[byHash[a].second] = sharesBase[byHash[b].second] = true;
        }
    }
    for (std::size_t file = 0; file < fileEntries.size(); ++file) {
        Entry& entry = m_entries[fileEntries[file]];
        // A name of w characters or more is cut so it ends in "* ". With w=8, "abcdefgh" becomes
        // "abcdef* ".
        if (Length(entry.display) >= w && w >= 2)
            entry.display = Prefix(entry.display, w - 2) + "* ";
        entry.display = PaddedTo(entry.display, w);
        if (!sharesBase[file])
            continue;
        // Files that share a base name show the start of their extension so the operator can tell them apart.
        std::string name = RightTrimmed(entry.display);
        const std::string fileName = fs::path(entry.path).filename().string();
        const auto dot = fileName.rfind('.');
        // A name without an extension, or one whose only dot leads it, has nothing to tell it
        // apart and keeps its plain display.
        if (name.empty() || dot == std::string::npos || dot == 0)
            continue;
        // The dot and up to three characters, then a blank. With w=8 and base "part", ".nc" gives
        // "part.nc ". ".dxf" needs 4+5 = 9 > 8 characters, so the name is cut to 8-5-1 = 2
        // characters plus "*": "pa*.dxf ".
        const std::string suffix = Prefix(std::string_view(fileName).substr(dot), 4) + " ";
        if (Length(name) + Length(suffix) > w)
            name = Prefix(name, w > Length(suffix) + 1 ? w - Length(suffix) - 1 : 0) + "*";
        entry.display = PaddedTo(name + suffix, w);
    }
}

const CDncFileList::Entry* CDncFileList::SelectedEntry() const
{
    return m_selection ? &m_entries[*m_selection] : nullptr;
}

void CDncFileList::Select(std::size_t index)
{
    m_selection = index;
    // The page counts at least 1. With page 4 and first visible 0, selecting 5 makes 2 the first
    // visible entry, showing entries 2 to 5.
    const auto page = static_cast<std::size_t>(std::max(PageSize(), 1));
    if (index < m_firstVisible)
        m_firstVisible = index;
    else if (index >= m_firstVisible + page)
        m_firstVisible = index + 1 - page;
}

void CDncFileList::ScrollToTop(std::size_t index)
{
    m_firstVisible = index;
}

bool CDncFileList::StepEntry(Direction direction)
{
    if (!m_selection)
        return false;
    const std::size_t selected = *m_selection;
    // At either end, or onto a blank entry, the step fails without moving. The cursor is then set
    // to the last slot, or to 1 at the top.
    const bool hasCandidate = direction == Direction::Next ? selected + 1 < m_entries.size() : selected > 0;
    if (!hasCandidate) {
        m_cursor = direction == Direction::Next ? PageSize() : 1;
        return false;
    }
    const std::size_t candidate = direction == Direction::Next ? selected + 1 : selected - 1;
    if (m_entries[candidate].kind == EntryKind::Blank) {
        m_cursor = PageSize();
        return false;
    }
    Select(candidate);
    return true;
}

bool CDncFileList::EntryLeft()
{
    // The cursor moves only while it stays within 1..PageSize, whether or not the step succeeds.
    if (m_cursor - 1 >= 1)
        --m_cursor;
    return StepEntry(Direction::Previous);
}

bool CDncFileList::EntryRight()
{
    if (m_cursor + 1 <= PageSize())
        ++m_cursor;
    return StepEntry(Direction::Next);
}

int CDncFileList::StepRepeatedly(Direction direction, int times)
{
    int done = 0;
    // Stops at the first failed step and returns how many succeeded.
    while (done < times && StepEntry(direction))
        ++done;
    return done;
}

void CDncFileList::StepUntilFails(Direction direction)
{
    while (StepEntry(direction)) {
    }
}

// Walks to the entry that must head the page and back, so the selection lands in slot C.
void CDncFileList::AlignAfterUpwardMove()
{
    // With the cursor at 3, selection 10 and first visible 10, stepping back twice makes 8 the
    // first visible entry. Stepping forward twice returns to 10, now in slot 3.
    const int succeeded = StepRepeatedly(Direction::Previous, m_cursor - 1);
    for (int i = 0; i < succeeded; ++i)
        StepEntry(Direction::Next);
}

void CDncFileList::AlignAfterDownwardMove()
{
    // Stepping forward far enough brings the page's last slot into view, and stepping back returns
    // the selection to where it was.
    const int succeeded = StepRepeatedly(Direction::Next, PageSize() - m_cursor);
    for (int i = 0; i < succeeded; ++i)
        StepEntry(Direction::Previous);
}

void CDncFileList::RowUp()
{
    if (m_cursor - m_columns >= 1)
        m_cursor -= m_columns;
    // If fewer than a row of back steps succeed, the selection was in the top row and wraps to the
    // last entry.
    if (StepRepeatedly(Direction::Previous, m_columns) < m_columns) {
        StepUntilFails(Direction::Next);  // wraps to the last entry
        return;
    }
    AlignAfterUpwardMove();
}

void CDncFileList::RowDown()
{
    if (m_cursor + m_columns <= PageSize())
        m_cursor += m_columns;
    // A first step that fails means the bottom was reached, and the selection wraps to the first
    // entry. With no columns, the move goes straight to the alignment.
    if (m_columns > 0 && !StepEntry(Direction::Next)) {
        StepUntilFails(Direction::Previous);  // wraps to the first entry
        return;
    }
    StepRepeatedly(Direction::Next, m_columns - 1);
    AlignAfterDownwardMove();
}

void CDncFileList::PageUp()
{
    // Failed steps at the top leave the selection on the first entry.
    for (int i = 0; i < PageSize(); ++i)
        StepEntry(Direction::Previous);
    AlignAfterUpwardMove();
}

void CDncFileList::PageDown()
{
    for (int i = 0; i < PageSize(); ++i)
        StepEntry(Direction::Next);
    AlignAfterDownwardMove();
}

std::optional<std::size_t> CDncFileList::FindItem(const std::string& text, std::optional<std::size_t> start) const
{
    if (text.empty() || m_entries.empty())
        return std::nullopt;
    const auto folded = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(FoldWindows1252(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string wanted = folded(text);
    // Without a selection the search starts after the last entry, that is at entry 0. With 5
    // entries from 3, entries 4, 0, 1 and 2 are examined.
    const std::size_t from = start ? *start : m_selection.value_or(m_entries.size() - 1);
    for (std::size_t step = 1; step < m_entries.size(); ++step) {
        const std::size_t index = (from + step) % m_entries.size();
        if (folded(m_entries[index].Text()).find(wanted) != std::string::npos)
            return index;
    }
    return std::nullopt;
}

std::optional<std::size_t> CDncFileList::FindPath(const std::string& path) const
{
    // A closing "/" is added so that "/dnc/a" finds the folder entry "/dnc/a/". Blank entries,
    // whose path is empty, are skipped.
    const std::string closed = !path.empty() && path.back() != '/' ? path + "/" : path;
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        const Entry& entry = m_entries[index];
        if (entry.kind == EntryKind::Blank)
            continue;
        if (entry.path == path || (entry.IsFolder() && entry.path == closed))
            return index;
    }
    return std::nullopt;
}
