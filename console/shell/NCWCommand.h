#pragma once
// A command on a panel document and the view that shows it. Every run starts by dropping the view's
// selection (its items may be deleted or replaced by the run) and ends with the command's own finishing
// step when it succeeded; a command that is not done cannot be taken back.

#include "NUICommand.h"

namespace ZEL {

class IPanelView;
class NPanelDoc;
class NWidget;

class NCWCommand : public NUICommand {
public:
    bool Execute() override;
    bool Unexecute() override;

protected:
    // The view is the document's view at construction; null when the panel has none.
    explicit NCWCommand(NPanelDoc& document);

    // Clears the view's selection, even while keep-selection is on.
    virtual void BeginUpdate();
    virtual bool DoExecute() = 0;
    virtual bool DoUnexecute() = 0;
    virtual void EndUpdate() {}

    NPanelDoc& Document() const { return m_document; }
    IPanelView* View() const { return m_view; }
    NWidget* FindItem(int id) const;
    // The panel is modified and its views follow.
    void MarkChanged() const;
    void SetDone(bool done) { m_done = done; }

private:
    NPanelDoc& m_document;
    IPanelView* m_view;
    bool m_done = false;
};

}  // namespace ZEL
