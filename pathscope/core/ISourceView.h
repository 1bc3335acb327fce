#pragma once
// The source view as the main window and the document use it: the job's text as the reader captured it, with
// byte offsets for positions (CR LF and lone CR kept), its selection and scrolling for step mode and the error
// list, its read-only state and its modified mark.

#include <optional>
#include <string>

class ISourceView {
public:
    virtual ~ISourceView() = default;

    // Replaces the whole text, the caret at the start, then applies the formatting.
    virtual void SetText(const std::string& text) = 0;
    // The same in steps, for a text large enough that filling it takes seconds: BeginText takes the text and
    // empties the view, each AddTextStep adds a piece of it (read-only meanwhile) and says whether it is whole and
    // formatted now. FinishText adds whatever is still to come at once.
    virtual void BeginText(const std::string& text) = 0;
    virtual bool AddTextStep() = 0;
    virtual void FinishText() = 0;
    virtual std::string Text() const = 0;
    // Wrapped to the window (HPGL), or no wrapping with a horizontal scroll bar.
    virtual void SetWrap(bool wrap) = 0;
    // Read-only unless editing is allowed.
    virtual void ApplyFormatting() = 0;
    virtual void SelectRange(int start, int end) = 0;
    // The zero-based line of a position: CR LF, a lone CR and a lone LF each end a line.
    virtual int LineFromPosition(int position) const = 0;
    // Scrolls so that this line is the first one shown.
    virtual void SetFirstVisibleLine(int line) = 0;
    // Off while step mode feeds the text; on again repaints and updates the view.
    virtual void SetRedraw(bool on) = 0;
    // A character the encoding of its line cannot hold (a letter beyond Windows-1252 typed or pasted into a line
    // in that code page): its zero-based line and the character itself. Nothing when every line can be written.
    struct UnwritableCharacter {
        int line = 0;
        std::string character;
    };
    virtual std::optional<UnwritableCharacter> FindUnwritableCharacter() const = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
};
