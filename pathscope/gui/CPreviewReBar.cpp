/*
 * Docks the frame's bars as wxAuiManager panes around the client window: two toolbar rows at the
 * top and a bottom bar that can be shown or hidden. UnInit detaches the manager and should run
 * before the frame's windows are destroyed; the destructor calls it again, and m_live turns that
 * second call into a no-op.
 */
#include "CPreviewReBar.h"

#include <wx/frame.h>

CPreviewReBar::CPreviewReBar(wxFrame& frame)
{
    m_manager.SetManagedWindow(&frame);
}

CPreviewReBar::~CPreviewReBar()
{
    UnInit();
}

void CPreviewReBar::UnInit()
{
    if (m_live)
        m_manager.UnInit();
    m_live = false;
}

void CPreviewReBar::AddBands(wxWindow* toolBar, wxWindow* topBar, wxWindow* errorBar, wxWindow* client)
{
    m_manager.AddPane(client, wxAuiPaneInfo().Name("Client").CenterPane().PaneBorder(false));
    m_manager.AddPane(toolBar, wxAuiPaneInfo().Name(kToolBar).ToolbarPane().Top().Row(0).Gripper().CloseButton(false));
    m_manager.AddPane(topBar, wxAuiPaneInfo().Name(kTopBar).ToolbarPane().Top().Row(1).Gripper().CloseButton(false)
                                  .Resizable(false));
    // The pane's best and minimum heights both come from the error bar's own best size, so docking
    // keeps the bar at exactly the height its layout asks for.
    m_manager.AddPane(errorBar, wxAuiPaneInfo().Name(kErrorBar).Bottom().Gripper().CaptionVisible(false)
                                    .CloseButton(false).Floatable(false).BestSize(-1, errorBar->GetBestSize().y)
                                    .MinSize(-1, errorBar->GetBestSize().y));
    m_manager.Update();
}

void CPreviewReBar::ShowErrorBand(bool show)
{
    m_errorBandShown = show;
    m_manager.GetPane(kErrorBar).Show(show);
    m_manager.Update();
}
