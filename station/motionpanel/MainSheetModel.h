#pragma once
// The main property sheet of one workspace (the tree's root for an empty name): its five pages, each read
// from the store when first shown. OK writes the pages that were shown and changed, and the General page's
// selection at the root; connections and the default are written as they change, not at OK. Closing the sheet
// deletes SelectedWorkspace at the root, so the next opening edits the root unless a program names a
// workspace again.

#include "DncPageModel.h"
#include "FolderLoopPageModel.h"
#include "GeneralPageModel.h"
#include "JobQueuePageModel.h"
#include "TerminalPageModel.h"

#include <string>

namespace motionpanel {

class MainSheetModel {
public:
    enum Page { kGeneral, kDnc, kTerminal, kJobQueue, kFolderLoop, kPageCount };

    explicit MainSheetModel(std::string workspace);

    const std::string& Workspace() const { return m_workspace; }
    // A page is shown: it reads its values the first time.
    void PageShown(Page page);

    GeneralPageModel& General() { return m_general; }
    DncPageModel& Dnc() { return m_dnc; }
    TerminalPageModel& Terminal() { return m_terminal; }
    JobQueuePageModel& JobQueue() { return m_jobQueue; }
    FolderLoopPageModel& FolderLoop() { return m_folderLoop; }

    void Ok();
    // The sheet closes (after OK or Cancel).
    void Closed();

private:
    std::string m_workspace;
    GeneralPageModel m_general;
    DncPageModel m_dnc;
    TerminalPageModel m_terminal;
    JobQueuePageModel m_jobQueue;
    FolderLoopPageModel m_folderLoop;
};

}  // namespace motionpanel
