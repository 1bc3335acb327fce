#pragma once
// The main window's job-sheet commands. Print... and Print Preview ask for the job information and put it into
// the render view's scene first; Print prints the sheet with what the scene holds; Job Properties shows the job's
// counts, extents and estimates. The pictures of the view live here, so that they outlive the printouts drawing
// them: one for printing, released when a print ends, and one for the preview, kept while the preview is open
// (the preview draws its page again at every zoom) and released when it closes.

#include "CAppProfile.h"
#include "CJobSheetPrintout.h"
#include "CMotionDispatcher.h"
#include "CPathScopeAppState.h"
#include "CViewDib.h"
#include "IPrompt.h"
#include "WxFolderDialog.h"

#include <wx/cmndata.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

class CJobInfoDlg;
class CJobPropertiesDlg;
class CJobSheetPreviewFrame;
class CRenderView;
class IFolderDialog;
class wxWindow;

// What the window's owner may put in place of the modal parts; each empty hook takes the toolkit's way.
struct JobSheetServices {
    // Runs Job Information; true on OK.
    std::function<bool(CJobInfoDlg& dialog)> runJobInfo;
    // Runs the filled Job Properties dialog.
    std::function<void(CJobPropertiesDlg& dialog)> runJobProperties;
    // Prints the sheet, with the print dialog first when `prompt`; true when it was printed.
    std::function<bool(wxWindow& parent, wxPrintout& printout, wxPrintDialogData& data, bool prompt)> print;
    // Page set-up over the print data; true on OK.
    std::function<bool(wxWindow& parent, wxPrintDialogData& data)> pageSetup;
    // The font folder of Job Properties' export.
    IFolderDialog* fontFolders = nullptr;
};

struct JobSheetParts {
    wxWindow& frame;
    CRenderView& render;
    const CMotionDispatcher& counters;
    CPathScopeAppState& app;
    CAppProfile& profile;
    platform::IPrompt& prompt;
    // Run when a print preview ends: the window hides its error list.
    std::function<void()> previewEnded;
};

class CJobSheetCommands {
public:
    CJobSheetCommands(const JobSheetParts& parts, JobSheetServices services);
    ~CJobSheetCommands();

    // Print... and Print Preview: nothing happens when Job Information is cancelled.
    void PrintWithJobInformation();
    void PreviewWithJobInformation();
    // The render view's print, without Job Information.
    void Print();
    void PageSetup();
    void Properties();

    // The open print preview; null when there is none.
    CJobSheetPreviewFrame* PreviewFrame() const { return m_previewFrame.get(); }
    const wxPrintDialogData& PrintData() const { return m_printData; }

private:
    bool AskJobInformation();
    void Preview();
    std::unique_ptr<CJobSheetPrintout> MakePrintout(CViewDib& dib) const;
    JobSheetSettings Settings() const;
    bool ViewHasLists() const;

    JobSheetParts m_parts;
    JobSheetServices m_services;
    WxFolderDialog m_wxFolders;
    wxPrintDialogData m_printData;
    CViewDib m_printDib;
    CViewDib m_previewDib;
    wxWeakRef<CJobSheetPreviewFrame> m_previewFrame;
};
