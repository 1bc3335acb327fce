#pragma once
// The left pane of the main window: the job's text as the reader captured it, in a UTF-8 text control. Lines that
// are no UTF-8 are shown as the Windows-1252 they hold and their characters written back in it, whatever is edited
// around them, so that Text() gives the job's bytes as they were; positions in the interface are offsets in those bytes, and CR LF and lone CR stay as they
// are. Read-only unless editing is allowed; its context menu, bookmark and copy; a dropped file opens the first
// file of the drop.

#include "CAppProfile.h"
#include "CPathScopeAppState.h"
#include "CWindows1252Marks.h"
#include "ISourceView.h"

#include <wx/stc/stc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSourceView : public wxStyledTextCtrl, public ISourceView {
public:
    // Opens the first file of a drop, given as the desktop's URI list in bytes.
    using OpenDroppedFile = std::function<void(const std::string& uriList)>;

    CSourceView(wxWindow* parent, CPathScopeAppState& app, const CAppProfile& profile,
                OpenDroppedFile openDroppedFile, const wxSize& size = wxDefaultSize);

    // ISourceView
    void SetText(const std::string& text) override;
    void BeginText(const std::string& text) override;
    bool AddTextStep() override;
    void FinishText() override;
    std::string Text() const override;
    std::optional<UnwritableCharacter> FindUnwritableCharacter() const override;
    void SetWrap(bool wrap) override;
    void ApplyFormatting() override;
    void SelectRange(int start, int end) override;
    int LineFromPosition(int position) const override;
    void SetFirstVisibleLine(int line) override;
    void SetRedraw(bool on) override;
    // Tests: the bytes a step of filling the text adds at most, and a call after each step.
    void SetTextStepsForTests(std::size_t bytes, std::function<void()> afterStep)
    {
        m_stepBytes = bytes;
        m_afterTextStep = std::move(afterStep);
    }
    bool IsModified() const override;
    void SetModified(bool modified) override;

    bool Wrapped() const { return m_wrapped; }
    // Empties the view before a job's text arrives (the document's open).
    void Clear() override;
    // The context menu as it opens at a right click.
    wxMenu* BuildContextMenu() const;
    // A dropped list of files, the desktop's URI list in bytes: the first one is opened; the drop itself is refused.
    void OpenDroppedFiles(const std::string& uriList);

private:
    void ApplyNormalTextStyle();
    std::string ShownRange(int from, int to) const;
    // Runs a change of the whole text, which the control does not report.
    void ReplaceAll(const std::function<void()>& replace);
    // Ends a text filled in steps: the marks, the caret at the start, no history, the formatting.
    void EndText();
    // The control's position of an offset in the job's bytes.
    int ShownPosition(int bytePosition) const;
    void OnTextChanged(wxStyledTextEvent& event);
    // Whether the line the text was inserted into held a Windows-1252 character before.
    bool InsertedIntoWindows1252Line(int position, int length) const;
    void OnRightUp(wxMouseEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnSetBookmark(wxCommandEvent& event);
    void OnGoToBookmark(wxCommandEvent& event);

    CPathScopeAppState& m_app;
    const CAppProfile& m_profile;
    OpenDroppedFile m_openDroppedFile;
    int m_bookmarkStart = 0, m_bookmarkEnd = 0;
    bool m_wrapped = false;
    bool m_frozen = false;
    bool m_modified = false;  // set by the program (a nudged origin) beyond the control's own edits
    CWindows1252Marks m_windows1252;
    // A text being filled in steps: what is shown, how much of it is in, and the change reports held back.
    struct Filling {
        SourceDisplayText display;
        std::size_t added = 0;
        int reportedChanges = 0;
    };
    std::unique_ptr<Filling> m_filling;
    // About a tenth of a second of filling a step.
    std::size_t m_stepBytes = std::size_t{8} << 20;
    std::function<void()> m_afterTextStep;
};
