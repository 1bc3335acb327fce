/*
 * Tracks the UTF-8 text an editor shows: for each character that is written to the file in
 * Windows-1252, it keeps the position, in sorted order, and the bytes its UTF-8 form takes beyond
 * one. Reset builds the marks from the listed lines, and Inserted and Deleted keep them in step
 * with edits. Each user edit is recorded so that the control's undo and redo can replay the
 * matching marks. BytesOf and FirstUnwritable serve writing, and ShownPosition maps a written byte
 * offset back. m_byteStarts caches each mark's written offset and is cleared by every change to
 * the marks.
 */
#include "CWindows1252Marks.h"

#include "Windows1252.h"

#include <algorithm>

namespace {

// The length of the UTF-8 character that starts with this byte (1 for a byte that starts none).
int CharacterLength(unsigned char lead)
{
    // ASCII and continuation bytes give 1, so every scan here advances by at least one byte, even
    // through malformed text.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

std::string_view CharacterAt(std::string_view text, std::size_t at)
{
    // substr clamps a character that is cut off by the end of the text to the bytes that are
    // there.
    return text.substr(at, static_cast<std::size_t>(CharacterLength(static_cast<unsigned char>(text[at]))));
}

bool IsAscii(char byte)
{
    return static_cast<unsigned char>(byte) < 0x80;
}

}  // namespace

void CWindows1252Marks::Reset(const SourceDisplayText& display)
{
    m_marks.clear();
    m_byteStarts.clear();
    ForgetHistory();
    const std::string_view shown = display.shown;
    auto legacy = display.legacyLines.begin();
    std::size_t line = 0;
    // legacyLines is walked in step with the line counter and advances only on a match, so it must
    // hold ascending line indices without repeats. The loop stops once the list is used up.
    for (std::size_t at = 0; at < shown.size() && legacy != display.legacyLines.end(); ++line) {
        const std::size_t end = at + LineLengthAt(shown, at);
        if (*legacy == line) {
            ++legacy;
            while (at < end) {
                const std::string_view character = CharacterAt(shown, at);
                // Every non-ASCII character of a listed line is marked, and its extra is its UTF-8
                // length minus one (for example, 1 for a two-byte character).
                if (!IsAscii(character[0]))
                    m_marks.push_back({static_cast<int>(at), static_cast<int>(character.size()) - 1});
                at += character.size();
            }
        }
        at = end;
    }
}

void CWindows1252Marks::ForgetHistory()
{
    m_history.clear();
    m_done = 0;
}

std::vector<CWindows1252Marks::Mark>::iterator CWindows1252Marks::FirstAtOrAfter(int position)
{
    // A binary search, which needs m_marks sorted by position; every change below keeps that
    // order.
    return std::lower_bound(m_marks.begin(), m_marks.end(), position,
                            [](const Mark& mark, int at) { return mark.position < at; });
}

std::vector<CWindows1252Marks::Mark>::const_iterator CWindows1252Marks::FirstAtOrAfter(int position) const
{
    return std::lower_bound(m_marks.begin(), m_marks.end(), position,
                            [](const Mark& mark, int at) { return mark.position < at; });
}

bool CWindows1252Marks::AnyIn(int from, int to) const
{
    const auto first = FirstAtOrAfter(from);
    // The range is half-open, so a mark at to is outside it.
    return first != m_marks.end() && first->position < to;
}

void CWindows1252Marks::InsertMarks(int position, int length, const std::vector<Mark>& relative)
{
    m_byteStarts.clear();
    const auto first = FirstAtOrAfter(position);
    // A mark exactly at position moves too, because the inserted text goes before it. Example:
    // with marks at 10 and 20, inserting 3 bytes at 15 with the relative mark {1, 1} moves 20 to
    // 23 and places the new mark at 16, between them, which keeps the order.
    for (auto mark = first; mark != m_marks.end(); ++mark)
        mark->position += length;
    std::vector<Mark> placed = relative;
    for (Mark& mark : placed)
        mark.position += position;
    m_marks.insert(first, placed.begin(), placed.end());
}

std::vector<CWindows1252Marks::Mark> CWindows1252Marks::EraseMarks(int position, int length)
{
    m_byteStarts.clear();
    const auto first = FirstAtOrAfter(position);
    // Marks in [position, position + length) are removed and returned relative to position, and
    // later marks move down. Example: with marks at 5, 12 and 30, erasing 10 bytes at 10 leaves 5
    // and 20 and returns {2}.
    const auto last = FirstAtOrAfter(position + length);
    std::vector<Mark> removed(first, last);
    for (Mark& mark : removed)
        mark.position -= position;
    for (auto mark = last; mark != m_marks.end(); ++mark)
        mark->position -= length;
    m_marks.erase(first, last);
    return removed;
}

std::vector<CWindows1252Marks::Mark> CWindows1252Marks::TakeWindows1252(std::string_view line, int lineStart)
{
    std::vector<Mark> made;
    if (!AnyIn(lineStart, lineStart + static_cast<int>(line.size())))
        return made;
    // A line that holds a mark has each of its other non-ASCII characters that have a Windows-1252
    // form marked too, so a line joined by a deletion keeps one encoding. Characters without such
    // a form stay unmarked. next walks forward together with at, as both ascend.
    auto next = FirstAtOrAfter(lineStart);
    for (std::size_t at = 0; at < line.size();) {
        const std::string_view character = CharacterAt(line, at);
        const int position = lineStart + static_cast<int>(at);
        while (next != m_marks.end() && next->position < position)
            ++next;
        const bool marked = next != m_marks.end() && next->position == position;
        if (!marked && !IsAscii(character[0]) && Utf8ToWindows1252(character))
            made.push_back({position, static_cast<int>(character.size()) - 1});
        at += character.size();
    }
    AddMarks(made);
    return made;
}

void CWindows1252Marks::AddMarks(const std::vector<Mark>& marks)
{
    if (marks.empty())
        return;
    m_byteStarts.clear();
    m_marks.insert(m_marks.end(), marks.begin(), marks.end());
    // Appended marks can fall anywhere, so the whole list is sorted again.
    std::sort(m_marks.begin(), m_marks.end(), [](const Mark& a, const Mark& b) { return a.position < b.position; });
}

void CWindows1252Marks::RemoveMarks(const std::vector<Mark>& marks)
{
    if (marks.empty())
        return;
    m_byteStarts.clear();
    for (const Mark& mark : marks) {
        // Only a mark at the same position is removed; a position with no mark is passed over.
        const auto found = FirstAtOrAfter(mark.position);
        if (found != m_marks.end() && found->position == mark.position)
            m_marks.erase(found);
    }
}

const CWindows1252Marks::Change* CWindows1252Marks::Replayed(Origin origin, bool insert, int position, int length)
{
    // Undo plays the recorded changes backwards, each turned round; redo plays them forwards as they were.
    const Change* change = nullptr;
    if (origin == Origin::Undo && m_done > 0)
        change = &m_history[--m_done];
    else if (origin == Origin::Redo && m_done < m_history.size())
        change = &m_history[m_done++];
    // The control undoes an insert as a delete and a delete as an insert, so an undo matches a
    // recorded change of the opposite kind. Example: a user insert of 3 bytes at 15 is undone as
    // Deleted(15, 3, Undo), which matches {insert, 15, 3}.
    const bool recordedInsert = origin == Origin::Undo ? !insert : insert;
    if (change && change->insert == recordedInsert && change->position == position && change->length == length)
        return change;
    ForgetHistory();  // not the history the control plays: its marks are not known
    return nullptr;
}

void CWindows1252Marks::Record(Change change)
{
    // A new change drops every undone change after m_done, so those changes can no longer be
    // redone.
    m_history.resize(m_done);
    m_history.push_back(std::move(change));
    m_done = m_history.size();
}

void CWindows1252Marks::Inserted(int position, std::string_view text, Origin origin, bool intoWindows1252Line)
{
    const int length = static_cast<int>(text.size());
    if (origin != Origin::User) {
        const Change* change = Replayed(origin, true, position, length);
        // An undone join: the joined characters go back to their own encoding before the line is split again.
        if (change && origin == Origin::Undo)
            RemoveMarks(change->joined);
        // An unmatched replay inserts the text with no marks, so the inserted text counts as
        // UTF-8.
        InsertMarks(position, length, change ? change->marks : std::vector<Mark>{});
        return;
    }
    std::vector<Mark> marks;
    // Text typed into a UTF-8 line stays unmarked. In a Windows-1252 line, each character that has
    // a Windows-1252 form is marked, relative to the start of the text.
    if (intoWindows1252Line) {
        for (std::size_t at = 0; at < text.size();) {
            const std::string_view character = CharacterAt(text, at);
            if (!IsAscii(character[0]) && Utf8ToWindows1252(character))
                marks.push_back({static_cast<int>(at), static_cast<int>(character.size()) - 1});
            at += character.size();
        }
    }
    InsertMarks(position, length, marks);
    Record({true, position, length, std::move(marks), {}});
}

void CWindows1252Marks::Deleted(int position, int length, Origin origin, std::string_view line, int lineStart)
{
    // The marks in the deleted span go in every case. For an undone insert this is the whole work,
    // since they were the inserted ones.
    std::vector<Mark> removed = EraseMarks(position, length);
    if (origin == Origin::User) {
        // After a user deletion, the line that remains is given one encoding, and the marks this
        // adds are recorded as joined so that undo can take them back.
        std::vector<Mark> joined = TakeWindows1252(line, lineStart);
        Record({false, position, length, std::move(removed), std::move(joined)});
        return;
    }
    const Change* change = Replayed(origin, false, position, length);
    // A redone deletion restores the marks that its join had made.
    if (change && origin == Origin::Redo)
        AddMarks(change->joined);
}

std::optional<int> CWindows1252Marks::FirstUnwritable(std::string_view shown) const
{
    const auto lineBreak = [](char c) { return c == '\n' || c == '\r'; };
    std::size_t checkedTo = 0;  // every line before this was checked
    for (const Mark& mark : m_marks) {
        const auto at = static_cast<std::size_t>(mark.position);
        if (at >= shown.size())
            break;
        if (at < checkedTo)
            continue;
        std::size_t start = at;
        // Marks on a line already checked are skipped, and start stops at checkedTo, so no bytes
        // are scanned twice.
        while (start > checkedTo && !lineBreak(shown[start - 1]))
            --start;
        std::size_t end = at;
        while (end < shown.size() && !lineBreak(shown[end]))
            ++end;
        for (std::size_t i = start; i < end;) {
            const std::string_view character = CharacterAt(shown, i);
            // Only lines that hold a mark are checked. The result is the shown position of the
            // first character there that has no Windows-1252 form.
            if (!IsAscii(character[0]) && !Utf8ToWindows1252(character))
                return static_cast<int>(i);
            i += character.size();
        }
        checkedTo = end;
    }
    return std::nullopt;
}

std::string CWindows1252Marks::BytesOf(std::string_view shown) const
{
    std::string bytes;
    bytes.reserve(shown.size());
    std::size_t copied = 0;
    for (const Mark& mark : m_marks) {
        const auto at = static_cast<std::size_t>(mark.position);
        if (at >= shown.size())
            break;
        bytes.append(shown, copied, at - copied);
        const std::string_view character = CharacterAt(shown, at);
        // A marked character becomes its one-byte Windows-1252 form, or keeps its UTF-8 bytes if
        // it has none.
        bytes += Utf8ToWindows1252(character).value_or(std::string(character));
        copied = at + character.size();
    }
    if (copied < shown.size())
        bytes.append(shown, copied);
    return bytes;
}

int CWindows1252Marks::ShownPosition(long bytePosition) const
{
    // Built on first use after any change: each mark's written offset is its shown position minus
    // the extras of the marks before it.
    if (m_byteStarts.empty() && !m_marks.empty()) {
        m_byteStarts.reserve(m_marks.size());
        long extra = 0;
        for (const Mark& mark : m_marks) {
            m_byteStarts.push_back(mark.position - extra);
            extra += mark.extra;
        }
    }
    // Every marked character before the offset is shown in more bytes than it is written in. What the marks before
    // a mark add is the gap between its shown position and its offset in the bytes.
    const auto before = std::lower_bound(m_byteStarts.begin(), m_byteStarts.end(), bytePosition);
    const auto count = static_cast<std::size_t>(before - m_byteStarts.begin());
    long extra = 0;
    // Example: marks at 3 (extra 1) and 8 (extra 2) give byte starts 3 and 7. Byte 5 gives count 1
    // and extra 8 − 7 = 1, so shown 6. Byte 9 is past the last mark, so the extra is 1 + 2 = 3,
    // giving shown 12. Byte 3 gives count 0, so shown 3.
    if (count < m_marks.size())
        extra = m_marks[count].position - m_byteStarts[count];
    else if (count > 0)
        extra = m_marks[count - 1].position - m_byteStarts[count - 1] + m_marks[count - 1].extra;
    return static_cast<int>(bytePosition + extra);
}
