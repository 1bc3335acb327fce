/*
 * Base of the panel commands: Execute and Unexecute each clear the view's selection, run the
 * subclass step, and call EndUpdate only when that step succeeded; m_done keeps the last step's
 * result.
 */
#include "NCWCommand.h"

#include "IPanelView.h"
#include "NPanelDoc.h"

namespace ZEL {

NCWCommand::NCWCommand(NPanelDoc& document) : m_document(document) {}

bool NCWCommand::Execute()
{
    BeginUpdate();
    m_done = DoExecute();
    if (m_done)
        EndUpdate();
    return m_done;
}

bool NCWCommand::Unexecute()
{
    // A command whose execute failed cannot be undone.
    if (!m_done)
        return false;
    BeginUpdate();
    m_done = DoUnexecute();
    if (m_done)
        EndUpdate();
    return m_done;
}

IPanelView* NCWCommand::View() const
{
    return m_document.GetPanelView();
}

void NCWCommand::BeginUpdate()
{
    if (IPanelView* view = View())
        view->ClearSelection(true);
}

NWidget* NCWCommand::FindItem(int id) const
{
    return m_document.FindItemById(id);
}

void NCWCommand::MarkChanged() const
{
    m_document.SetModifiedFlag(true);
    m_document.UpdateAllViews();
}

}  // namespace ZEL
