/*
 * Runs undo and redo by moving owned commands between two stacks. Push adds an executed step and
 * empties redo. Undo and Redo replay the front step into the other stack. Each push drops the
 * oldest entries beyond the limit.
 */
#include "NCommandHistory.h"

namespace ZEL {

bool NCommandHistory::Push(std::unique_ptr<NUICommand> command)
{
    if (!command || !command->CanUndo())
        return false;
    m_redo.clear();
    PushFront(m_undo, std::move(command), m_limit);
    return true;
}

bool NCommandHistory::Undo()
{
    return Replay(m_undo, m_redo, m_limit, true);
}

bool NCommandHistory::Redo()
{
    return Replay(m_redo, m_undo, m_limit, false);
}

void NCommandHistory::Clear()
{
    // Moved out first: a command's destructor must not find itself half removed.
    Stack undo = std::move(m_undo);
    Stack redo = std::move(m_redo);
    m_undo.clear();
    m_redo.clear();
}

bool NCommandHistory::Replay(Stack& from, Stack& to, std::size_t limit, bool undo)
{
    if (from.empty())
        return true;
    std::unique_ptr<NUICommand> command = std::move(from.front());
    from.pop_front();
    // A failed run leaves the command only in this local pointer, so it is deleted on return and
    // the other steps stay.
    if (!(undo ? command->Unexecute() : command->Execute()))
        return false;
    PushFront(to, std::move(command), limit);
    return true;
}

void NCommandHistory::PushFront(Stack& stack, std::unique_ptr<NUICommand> command, std::size_t limit)
{
    if (limit == 0)
        return;
    while (stack.size() >= limit)
        stack.pop_back();
    stack.push_front(std::move(command));
}

}  // namespace ZEL
