#pragma once
// The main window's bars as its core drives them: the progress bar over status pane 0, the status panes, the
// top bar's sheet field, its "of %d" and display boxes, the error list, the wait cursor, and how often the
// commands' states are brought up to date while a job is read.

#include <string>

class IFrameBars {
public:
    virtual ~IFrameBars() = default;

    // Range 0 to 100 at position 0 when shown.
    virtual void ShowProgress(bool shown) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void SetPaneText(int pane, const std::string& text) = 0;
    // Writing the field raises its change handling (the frame core's SheetFieldChanged) as typing does.
    virtual void SetSheetField(const std::string& text) = 0;
    virtual std::string SheetField() const = 0;
    virtual void SetSheetCountText(const std::string& text) = 0;
    // The field's arrows go no further than this sheet; setting it asks for no read.
    virtual void SetLastSheet(int sheet) = 0;
    virtual bool IsShowChecked(int boxId) const = 0;
    virtual void SetShowChecked(int boxId, bool checked) = 0;
    // The error list's band of the rebar.
    virtual void ShowErrorList(bool shown) = 0;
    virtual void SetErrorListText(const std::string& text) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // While a read posts its batches the commands' states stand still, so the frame may bring them up to date
    // less often; when the read ends every state is brought up to date at once.
    virtual void SetReading(bool reading) = 0;
};
