#pragma once
// A command whose first run is the user's own work (a drag, a property sheet, a new item): it runs with the
// user's selection in place. Redo replays the stored result without asking the user again and, like undo,
// starts by clearing the selection.

#include "NCWCommand.h"

namespace ZEL {

class NInteractCommand : public NCWCommand {
public:
    bool Execute() override;

protected:
    using NCWCommand::NCWCommand;

    void BeginUpdate() override;
    // Redo; by default the undo step again, for commands whose undo is a swap.
    virtual bool DoReexecute() { return DoUnexecute(); }
    bool IsFirstRun() const { return m_firstRun; }

private:
    bool m_firstRun = true;
};

}  // namespace ZEL
