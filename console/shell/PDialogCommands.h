#pragma once
// A controller's dialog commands (message type 0x26: a code and a text): code 1 closes the dialog panel it
// asked for; codes 2 to 4 open the panel the user assigned to "Tool Change Dialog", "Set Surface Dialog" or
// "Error Message Dialog" as a modal panel. A code without an assigned panel shows the controller's text (or
// "Unrecognised Dialog Command") with OK and Cancel, answers the controller with Continue or Stop, and marks
// the answer given, so that the close command that follows it is taken without closing anything.

#include <string>

namespace platform {
class IPrompt;
}

namespace ZEL {

class IDialogPanelHost;
class NCCPMessage;
class NController;

class PDialogCommands {
public:
    static constexpr int kCloseDialog = 1;
    static constexpr int kExecutionContinue = 20;
    static constexpr int kExecutionStop = 1;
    static constexpr const char* kUnrecognised = "Unrecognised Dialog Command";

    PDialogCommands(IDialogPanelHost& host, platform::IPrompt& prompt) : m_host(host), m_prompt(prompt) {}

    // The dialog paths are the logged-on user's; true when the command was taken.
    bool OnDialogCommand(const std::string& user, NController& controller, NCCPMessage& message);

    // The answer-given mark is one for the whole program.
    static bool IsUnassignedAnswerPending();
    static void ResetForTests();

private:
    bool CloseDialog();
    std::string AssignedPath(const std::string& user, int code) const;
    bool AnswerUnassigned(NController& controller, NCCPMessage& message);

    IDialogPanelHost& m_host;
    platform::IPrompt& m_prompt;
};

}  // namespace ZEL
