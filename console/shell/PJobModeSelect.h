#pragma once
// Job Mode Select of a panel control: the operator chooses pre-loaded or viewed jobs; the panel the user
// assigned to that mode ("Preloaded Job" or "Viewed Job" in the user's panel paths) is opened and the other
// mode's panel closed, and the controller is told the mode. A name still "<Not Assigned>" stands for no
// panel: nothing is looked for or opened for it.

#include <string>

namespace ZEL {

class IJobActionController;

class IJobModeHost {
public:
    virtual ~IJobModeHost() = default;
    // The Select Job Mode dialog on `preloaded`; true after OK with the choice in it.
    virtual bool ChooseJobMode(bool& preloaded) = 0;
    // An open panel of exactly this file.
    virtual bool IsPanelOpen(const std::string& path) = 0;
    virtual void ClosePanel(const std::string& path) = 0;
    virtual void OpenPanel(const std::string& path) = 0;
};

// controller: the notification's, or none.
void SelectJobMode(const std::string& user, IJobActionController* controller, IJobModeHost& host);

}  // namespace ZEL
