#pragma once
// One change a designer makes to a panel, done, taken back and done again. The panel document runs it and
// hands it to its history when it succeeded; items are found again by their unique id, never kept by pointer,
// so a command still finds an item that undo and redo have deleted and made anew.

namespace ZEL {

class NUICommand {
public:
    virtual ~NUICommand() = default;

    // Does the change (again, on redo); false when nothing was changed.
    virtual bool Execute() = 0;
    // Takes the change back; false when that is no longer possible (an item is gone).
    virtual bool Unexecute() = 0;
    virtual bool CanUndo() const { return true; }
};

}  // namespace ZEL
