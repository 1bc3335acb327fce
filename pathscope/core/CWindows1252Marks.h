#pragma once
// Which characters of the source view came from Windows-1252 bytes, kept per character so that every line keeps
// its own bytes whatever is edited around it: lines merged by a delete, split by a line break, or brought back by
// undo. The view shows UTF-8; a character marked here is written back as its one Windows-1252 byte, every other
// character as the UTF-8 it is shown in. Only characters beyond ASCII are marked (ASCII is the same in both).
//
// Positions are the view's (offsets in the shown UTF-8). The view reports each change of its text as it happens,
// with where it came from: the user's own edit, or the control's undo or redo of one. Undo and redo bring back the
// marks of the text they restore, which the control itself does not keep.

#include "SourceDisplayText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CWindows1252Marks {
public:
    enum class Origin { User, Undo, Redo };

    // A job's text just shown: every character of its Windows-1252 lines beyond ASCII. Forgets the history.
    void Reset(const SourceDisplayText& display);
    // The control forgot its undo history: so do the marks.
    void ForgetHistory();

    // Text inserted at `position`. The user's text takes Windows-1252 where it lands in a line that holds a marked
    // character (`intoWindows1252Line`), for each character that code page has; undo and redo restore the marks
    // the text had.
    void Inserted(int position, std::string_view text, Origin origin, bool intoWindows1252Line);
    // Text deleted at `position`; `line` is the line that holds `position` after the user's delete, shown from
    // `lineStart` (not needed for undo and redo). A line that the delete joins with a Windows-1252 line is written
    // in Windows-1252 with it: each of its characters that code page has takes it, so that the line keeps one
    // encoding (FirstUnwritable finds the others). Undo gives the joined characters back their own encoding.
    void Deleted(int position, int length, Origin origin, std::string_view line = {}, int lineStart = 0);

    bool Empty() const { return m_marks.empty(); }
    // Whether a marked character starts in [from, to).
    bool AnyIn(int from, int to) const;

    // The shown position of the first character that Windows-1252 cannot hold in a line that is written in it
    // (one that holds a marked character): such a line cannot be written in one encoding. Nothing when there is
    // none.
    std::optional<int> FirstUnwritable(std::string_view shown) const;

    // The bytes of the whole shown text.
    std::string BytesOf(std::string_view shown) const;
    // The shown position of an offset in those bytes (past the end: as far past the shown end).
    int ShownPosition(long bytePosition) const;

private:
    struct Mark {
        int position;
        int extra;  // the UTF-8 bytes of the character beyond its one Windows-1252 byte
    };
    struct Change {
        bool insert;
        int position;
        int length;
        std::vector<Mark> marks;  // of the inserted or deleted text, relative to `position`
        std::vector<Mark> joined;  // a delete's: the characters its line took Windows-1252 for, where they stand
    };

    std::vector<Mark>::iterator FirstAtOrAfter(int position);
    std::vector<Mark>::const_iterator FirstAtOrAfter(int position) const;
    void InsertMarks(int position, int length, const std::vector<Mark>& relative);
    std::vector<Mark> EraseMarks(int position, int length);
    // Marks every character of a line holding a mark that Windows-1252 has and that is not marked yet; the marks made.
    std::vector<Mark> TakeWindows1252(std::string_view line, int lineStart);
    void AddMarks(const std::vector<Mark>& marks);
    void RemoveMarks(const std::vector<Mark>& marks);
    // The change the control undoes or redoes now, when it is the one recorded; nullptr when the history was lost.
    const Change* Replayed(Origin origin, bool insert, int position, int length);
    void Record(Change change);

    std::vector<Mark> m_marks;  // ascending positions
    std::vector<Change> m_history;
    std::size_t m_done = 0;  // the changes of m_history in effect; those after it were undone
    mutable std::vector<long> m_byteStarts;  // each mark's offset in the bytes; empty: not made since the last edit
};
