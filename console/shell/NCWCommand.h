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
    explicit NCWCommand(NPanelDoc& document);

    // Clears the view's selection, even while keep-selection is on.
    virtual void BeginUpdate();
    virtual bool DoExecute() = 0;
    virtual bool DoUnexecute() = 0;
    virtual void EndUpdate() {}

    NPanelDoc& Document() const { return m_document; }
    // The document's view as it is now (a step may outlive a view); null when the panel has none.
    IPanelView* View() const;
    NWidget* FindItem(int id) const;
    // The panel is modified and its views follow.
    void MarkChanged() const;
    void SetDone(bool done) { m_done = done; }

private:
    NPanelDoc& m_document;
    bool m_done = false;
};

}  // namespace ZEL
