#pragma once
// "Job Properties": the job's element counts, extents and estimates in three lists, filled from the input
// record when the dialog opens. Its hidden "Export As Font" command records the job's extents as one character
// of a plotter font (FontMetricsExport), asking for the folder and the character in "Font Information".

#include "IFolderDialog.h"
#include "IPrompt.h"
#include "JobPropertiesRows.h"

#include <wx/dialog.h>

#include <functional>
#include <string>

class CFontInfoDlg;
class wxListCtrl;

class CJobPropertiesDlg : public wxDialog {
public:
    static constexpr int kDemographicsList = 1027;
    static constexpr int kEstimatesList = 1028;
    static constexpr int kExtentsList = 1029;
    static constexpr int kExportAsFont = 1044;

    // Runs "Font Information"; true on OK. The default shows it modally.
    using FontInfoRunner = std::function<bool(CFontInfoDlg& dialog)>;

    CJobPropertiesDlg(wxWindow* parent, platform::IPrompt& prompt, IFolderDialog& folderDialog);

    JobPropertiesRecord record;
    // The project file whose HPGL XYResolution scales the exported metrics.
    std::string projectFile;

    bool TransferDataToWindow() override;

    void ExportAsFont();
    void SetFontInfoRunner(FontInfoRunner runner) { m_runFontInfo = std::move(runner); }

    wxListCtrl* List(int id) const;
    // The folder the last export used, kept until the program ends.
    static std::string& LastFontFolder();

private:
    wxSizer* Group(const char* label, wxListCtrl* list);
    static void Fill(wxListCtrl* list, const std::vector<JobPropertiesRow>& rows);
    // Each column as wide as its widest text (its starting width the least), the list as wide as its columns.
    static void SizeColumnsToText(wxListCtrl& list);

    platform::IPrompt& m_prompt;
    IFolderDialog& m_folderDialog;
    FontInfoRunner m_runFontInfo;
    wxListCtrl* m_demographics;
    wxListCtrl* m_extents;
    wxListCtrl* m_estimates;
};
