/*
 * Ties the five page models to one workspace. Each page reads the store on its first showing. OK
 * writes every page through one workspace registry and then the General page's selection at the
 * root, and closing the sheet clears the root's SelectedWorkspace value.
 */
#include "MainSheetModel.h"

#include "CConfigRegistry.h"

#include <Registry.h>

namespace motionpanel {

// m_workspace is declared before m_general, so it is already built when it is passed here.
MainSheetModel::MainSheetModel(std::string workspace) : m_workspace(std::move(workspace)), m_general(m_workspace) {}

void MainSheetModel::PageShown(Page page)
{
    switch (page) {
    case kGeneral:
        if (!m_general.Opened())
            m_general.Open();
        return;
    case kDnc:
        if (!m_dnc.Opened())
            m_dnc.Open(CConfigRegistry(m_workspace));
        return;
    case kTerminal:
        if (!m_terminal.Opened())
            m_terminal.Open(CConfigRegistry(m_workspace));
        return;
    case kJobQueue:
        if (!m_jobQueue.Opened())
            m_jobQueue.Open(CConfigRegistry(m_workspace));
        return;
    case kFolderLoop:
        if (!m_folderLoop.Opened())
            m_folderLoop.Open(CConfigRegistry(m_workspace));
        return;
    case kPageCount: break;
    }
}

void MainSheetModel::Ok()
{
    {
        CConfigRegistry workspace(m_workspace);
        m_general.Write(workspace);
        m_dnc.Write(workspace);
        m_terminal.Write(workspace);
        m_jobQueue.Write(workspace);
        m_folderLoop.Write(workspace);
    }
    m_general.WriteSelection();
}

void MainSheetModel::Closed()
{
    platform::HKEY root = nullptr;
    // A root key that cannot be opened leaves nothing to delete.
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, CConfigRegistry::kRootPath, &root) != platform::ERROR_SUCCESS)
        return;
    platform::RegDeleteValue(root, "SelectedWorkspace");
    platform::RegCloseKey(root);
}

}  // namespace motionpanel
