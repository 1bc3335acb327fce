#pragma once
// The undo and redo steps of one panel document: two stacks of owned commands, the most recent at the
// front, each at most `limit` long. A new step empties the redo stack; a step that can no longer be taken
// back or done again drops out alone.

#include "NUICommand.h"

#include <cstddef>
#include <deque>
#include <memory>

namespace ZEL {

class NCommandHistory {
public:
    static constexpr std::size_t kDefaultLimit = 10;

    explicit NCommandHistory(std::size_t limit = kDefaultLimit) : m_limit(limit) {}

    NCommandHistory(const NCommandHistory&) = delete;
    NCommandHistory& operator=(const NCommandHistory&) = delete;

    // Takes the executed command as the newest undo step; a command that cannot be undone is deleted and
    // the answer is false.
    bool Push(std::unique_ptr<NUICommand> command);
    // Takes back the newest step (nothing with an empty stack: true). False when it failed; that step is
    // then deleted and the others stay.
    bool Undo();
    // Does the newest taken-back step again; the mirror image of Undo.
    bool Redo();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    std::size_t UndoCount() const { return m_undo.size(); }
    std::size_t RedoCount() const { return m_redo.size(); }
    // Deletes every step.
    void Clear();

private:
    using Stack = std::deque<std::unique_ptr<NUICommand>>;

    // The command leaves its stack before it runs, so whatever it does to the history cannot touch it.
    static bool Replay(Stack& from, Stack& to, std::size_t limit, bool undo);
    static void PushFront(Stack& stack, std::unique_ptr<NUICommand> command, std::size_t limit);

    std::size_t m_limit;
    Stack m_undo;
    Stack m_redo;
};

}  // namespace ZEL
