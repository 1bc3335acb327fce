/*
 * Turns a controller's dialog command into a panel action. The message's first integer either
 * closes the modal panel, opens the panel the user assigned to that code, or, when no panel is
 * assigned, asks the operator in a message box and posts the answer back to the controller. One
 * file-level mark, shared by every instance, records that the message box answered a command, so
 * the close command that follows is taken without closing a panel.
 */
#include "PDialogCommands.h"

#include "BuiltInPanelNames.h"
#include "ConsoleCaption.h"
#include "IDialogPanelHost.h"
#include "IPrompt.h"
#include "NCCPMessage.h"
#include "PPathStore.h"

namespace ZEL {

namespace {

// Set before the message box is shown and cleared by the next close command, so only one close is
// swallowed per answer.
bool s_unassignedAnswer = false;

}  // namespace

bool PDialogCommands::OnDialogCommand(const std::string& user, NController& controller, NCCPMessage& message)
{
    const int code = message.GetInt();
    if (code == kCloseDialog)
        return CloseDialog();
    const std::string path = AssignedPath(user, code);
    if (path.empty())
        return AnswerUnassigned(controller, message);
    return m_host.OpenModalPanel(path);
}

bool PDialogCommands::CloseDialog()
{
    // The controller closes the dialog it asked for even when the message box stood in for it.
    if (s_unassignedAnswer) {
        s_unassignedAnswer = false;
        return true;
    }
    return m_host.CloseModalPanel();
}

std::string PDialogCommands::AssignedPath(const std::string& user, int code) const
{
    const char* name = DialogPanelNameOf(code);
    // DialogPanelNameOf gives null for a code with no dialog name, and such a code is answered as
    // unassigned.
    if (!name)
        return {};
    PPathStore store;
    store.Open(user, PPathStore::kDialogPaths);
    std::string path;
    // The result of GetPath is not checked: whatever path it leaves is returned, and the caller
    // treats an empty path as unassigned.
    store.GetPath(name, path);
    store.Close();
    return path;
}

bool PDialogCommands::AnswerUnassigned(NController& controller, NCCPMessage& message)
{
    s_unassignedAnswer = true;
    std::string text;
    message.GetString(text);
    if (text.empty())
        text = kUnrecognised;
    // OK becomes Continue (20); Cancel or closing the box becomes Stop (1).
    const int answer =
        m_prompt.MessageBox(text, kConsoleCaption, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION);
    m_host.PostExecution(controller, answer == platform::IDOK ? kExecutionContinue : kExecutionStop);
    return true;
}

bool PDialogCommands::IsUnassignedAnswerPending()
{
    return s_unassignedAnswer;
}

void PDialogCommands::ResetForTests()
{
    s_unassignedAnswer = false;
}

}  // namespace ZEL
