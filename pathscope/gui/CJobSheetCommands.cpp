/*
 * Carries out the main window's job-sheet print, preview, page set-up and properties commands.
 * Each modal step goes through a JobSheetServices hook; any empty hook falls back to the toolkit.
 * One print-data object, limited to a single page, is shared by print, preview and page set-up.
 * Printouts draw from one of two view pictures held here: Print releases its picture as soon as
 * the print call returns. Preview captures its picture up front and keeps it until the preview
 * frame's close callback releases it.
 */
#include "CJobSheetCommands.h"

#include "CJobInfoDlg.h"
#include "CJobPropertiesDlg.h"
#include "CJobSheetPreviewFrame.h"
#include "CRenderView.h"
#include "DncPath.h"
#include "JobPropertiesOfScene.h"
#include "JobSheetBarcode.h"
#include "PathScopeProfile.h"

#include <WxOpeningSize.h>

#include <wx/print.h>
#include <wx/printdlg.h>

namespace {

// Returns false when the print is cancelled or fails; the chosen settings are copied back only
// after a successful print.
bool PrintWithToolkit(wxWindow& parent, wxPrintout& printout, wxPrintDialogData& data, bool prompt)
{
    wxPrinter printer(&data);
    if (!printer.Print(&parent, &printout, prompt))
        return false;
    // The printer and copies chosen are offered again next time.
    data = printer.GetPrintDialogData();
    return true;
}

bool PageSetupWithToolkit(wxWindow& parent, wxPrintDialogData& data)
{
    // Page set-up starts from the current print data; on cancel that data stays as it was.
    wxPageSetupDialogData setup(data.GetPrintData());
    wxPageSetupDialog dialog(&parent, &setup);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    data.SetPrintData(dialog.GetPageSetupData().GetPrintData());
    return true;
}

}  // namespace

CJobSheetCommands::CJobSheetCommands(const JobSheetParts& parts, JobSheetServices services)
    : m_parts(parts), m_services(std::move(services))
{
    if (!m_services.runJobInfo)
        m_services.runJobInfo = [](CJobInfoDlg& dialog) { return dialog.ShowModal() == wxID_OK; };
    if (!m_services.runJobProperties)
        m_services.runJobProperties = [](CJobPropertiesDlg& dialog) { dialog.ShowModal(); };
    if (!m_services.print)
        m_services.print = PrintWithToolkit;
    if (!m_services.pageSetup)
        m_services.pageSetup = PageSetupWithToolkit;
    if (!m_services.fontFolders)
        m_services.fontFolders = &m_wxFolders;
    // A job sheet is one page; printers that take the range from here print it without asking.
    m_printData.SetMinPage(1);
    m_printData.SetMaxPage(1);
    m_printData.SetFromPage(1);
    m_printData.SetToPage(1);
}

CJobSheetCommands::~CJobSheetCommands() = default;

void CJobSheetCommands::PrintWithJobInformation()
{
    if (AskJobInformation())
        Print();
}

void CJobSheetCommands::PreviewWithJobInformation()
{
    if (AskJobInformation())
        Preview();
}

bool CJobSheetCommands::AskJobInformation()
{
    CJobInfoDlg dialog(&m_parts.frame);
    if (!m_services.runJobInfo(dialog))
        return false;
    // The template's name is the dialog's own; the sheet takes the texts only.
    const JobSheetTexts texts = JobSheetTextsFromJobInformation(dialog.texts);
    CRenderScene& scene = m_parts.render.Scene();
    for (int i = 0; i < kJobSheetFieldCount; ++i)
        scene.JobInformation(i) = texts[static_cast<std::size_t>(i)];
    return true;
}

void CJobSheetCommands::Print()
{
    // The printout holds m_printDib by reference, and this member outlives it.
    const std::unique_ptr<CJobSheetPrintout> printout = MakePrintout(m_printDib);
    m_services.print(m_parts.frame, *printout, m_printData, true);
    // Also when the print dialog was cancelled before the printout took its picture.
    m_printDib.Release();
}

void CJobSheetCommands::Preview()
{
    // The preview is modal to the program: a second one cannot be asked for while it is open.
    if (m_previewFrame) {
        m_previewFrame->Raise();
        return;
    }
    m_previewDib.Release();
    // Without built lists the preview picture stays empty.
    if (ViewHasLists())
        m_previewDib.Capture(m_parts.render);
    // The second printout is the preview's Print button's; it takes its own picture when it prints.
    auto* preview =
        new wxPrintPreview(MakePrintout(m_previewDib).release(), MakePrintout(m_printDib).release(), &m_printData);
    if (!preview->IsOk()) {
        // Deleting the preview also deletes both printouts, so nothing else has to be released
        // apart from the picture.
        delete preview;
        m_previewDib.Release();
        m_parts.prompt.MessageBox("The print preview could not be shown.", "PathScope",
                                  platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The frame runs this callback when it closes: the picture it drew from is released, and the
    // owner's hook runs if one is set.
    auto* frame = new CJobSheetPreviewFrame(preview, &m_parts.frame, [this] {
        m_previewDib.Release();
        if (m_parts.previewEnded)
            m_parts.previewEnded();
    });
    // Builds the preview's canvas and control bar; it must come before Show.
    frame->Initialize();
    platform::GiveOpeningSize(*frame);
    frame->Show();
    m_previewFrame = frame;
}

void CJobSheetCommands::PageSetup()
{
    m_services.pageSetup(m_parts.frame, m_printData);
}

void CJobSheetCommands::Properties()
{
    CJobPropertiesDlg dialog(&m_parts.frame, m_parts.prompt, *m_services.fontFolders);
    // The record is built from the dispatcher's counters and the scene at the moment the command
    // runs.
    dialog.record = JobPropertiesOfScene(m_parts.counters.Counters(), m_parts.render.Scene());
    dialog.projectFile = pathscope_profile::ReadSettings(m_parts.profile).projectFile;
    m_services.runJobProperties(dialog);
}

std::unique_ptr<CJobSheetPrintout> CJobSheetCommands::MakePrintout(CViewDib& dib) const
{
    CRenderScene& scene = m_parts.render.Scene();
    JobSheetTexts texts;
    for (int i = 0; i < kJobSheetFieldCount; ++i)
        texts[static_cast<std::size_t>(i)] = scene.JobInformation(i);
    // Texts are copied from the scene now, so later scene edits do not reach this printout.
    auto printout = std::make_unique<CJobSheetPrintout>(m_parts.render, dib, m_parts.app.jobPath, texts, Settings());
    printout->SetCapturesView(ViewHasLists());
    return printout;
}

JobSheetSettings CJobSheetCommands::Settings() const
{
    // The profile is read again on every call, so changes to the stored settings apply to the next
    // printout.
    const pathscope_profile::Settings stored = pathscope_profile::ReadSettings(m_parts.profile);
    JobSheetSettings settings;
    settings.barcodeType = stored.barcodeType;
    settings.barcodeFont = stored.barcodeFont;
    settings.barcodeSize = StoredBarcodeSize(stored.barcodeWidth, stored.barcodeHeight);
    settings.dncFolder = LocalDncFolder(ReadDncPath());
    return settings;
}

bool CJobSheetCommands::ViewHasLists() const
{
    return m_parts.render.ListsBuilt();
}
