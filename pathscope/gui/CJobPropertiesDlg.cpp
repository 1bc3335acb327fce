/*
 * Shows a job's demographics, extents and estimates in three report lists and can export the job's
 * extents as font metrics. The constructor builds each list, places it in a labelled box and wires
 * the export command. TransferDataToWindow refills all three lists from the public record, widens
 * each column to its text and refits the dialog, so the caller sets record and projectFile before
 * showing it. ExportAsFont asks for a folder and character in CFontInfoDlg and hands them, with
 * the extents and project file, to ExportFontMetrics. The folder is kept in one static string
 * shared by every dialog, and it changes only when an export succeeds.
 */
#include "CJobPropertiesDlg.h"

#include "CFontInfoDlg.h"
#include "FontMetricsExport.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/statbox.h>

#include <algorithm>

namespace {

// One report column: its header text, its starting width in pixels and its alignment.
struct Column {
    const char* title;
    int width;
    wxListColumnFormat format;
};

// The list starts as wide as its columns' widths summed plus 24; for example the demographics list
// is 100 + 60 + 24 = 184 wide and 180 tall. Every list is report style with single selection, plus
// any extra style passed in.
wxListCtrl* MakeList(wxWindow* parent, int id, long style, std::initializer_list<Column> columns, int height)
{
    int width = 0;
    for (const Column& column : columns)
        width += column.width;
    auto* list = new wxListCtrl(parent, id, wxDefaultPosition, wxSize(width + 24, height),
                                wxLC_REPORT | wxLC_SINGLE_SEL | style);
    int index = 0;
    // Columns are inserted in the order given, so column indices match the initializer list.
    for (const Column& column : columns)
        list->InsertColumn(index++, column.title, column.format, column.width);
    return list;
}

// The widest of a column's header and cells in the list's own font, with the cell's margins on both sides.
int ColumnTextWidth(wxListCtrl& list, int column)
{
    constexpr int kCellMargins = 16;
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    list.GetColumn(column, header);
    int width = list.GetTextExtent(header.GetText()).x;
    // Every row is measured. With no rows the result is the header's width plus the 16 margin
    // pixels.
    for (long item = 0; item < list.GetItemCount(); ++item)
        width = std::max(width, list.GetTextExtent(list.GetItemText(item, column)).x);
    return width + kCellMargins;
}

}  // namespace

void CJobPropertiesDlg::SizeColumnsToText(wxListCtrl& list)
{
    // Never narrower than the text: a value cut to "110.0..." is no value at all.
    int total = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        // The current width is the least the column may have, so columns only grow. A later refill
        // keeps any widening from an earlier one.
        const int width = std::max(list.GetColumnWidth(column), ColumnTextWidth(list, column));
        list.SetColumnWidth(column, width);
        total += width;
    }
    // The list wide enough for all its columns beside a vertical scroll bar.
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list);
    // The frame is the gap between the outer and client widths. For example, extents columns of 75
    // + 60 + 60 = 195 give a minimum of 195 + scroll bar + frame + 4.
    const int frame = list.GetSize().x - list.GetClientSize().x;
    // Only the minimum width changes; the minimum height stays as it was.
    list.SetMinSize(wxSize(total + std::max(scrollBar, 0) + std::max(frame, 0) + 4, list.GetMinSize().y));
}

std::string& CJobPropertiesDlg::LastFontFolder()
{
    // Function-local static: empty until the first successful export, then shared by every dialog
    // until the program ends.
    static std::string folder;
    return folder;
}

CJobPropertiesDlg::CJobPropertiesDlg(wxWindow* parent, platform::IPrompt& prompt, IFolderDialog& folderDialog)
    : wxDialog(parent, wxID_ANY, "Job Properties"), m_prompt(prompt), m_folderDialog(folderDialog)
{
    // Default runner; SetFontInfoRunner can replace it so the export runs without a modal dialog.
    m_runFontInfo = [](CFontInfoDlg& dialog) { return dialog.ShowModal() == wxID_OK; };
    m_demographics = MakeList(this, kDemographicsList, wxLC_NO_HEADER,
                              {{"", 100, wxLIST_FORMAT_LEFT}, {"", 60, wxLIST_FORMAT_RIGHT}}, 180);
    m_extents = MakeList(this, kExtentsList, 0,
                         {{"", 75, wxLIST_FORMAT_LEFT}, {"  Min  ", 60, wxLIST_FORMAT_RIGHT},
                          {"  Max  ", 60, wxLIST_FORMAT_RIGHT}},
                         180);
    m_estimates = MakeList(this, kEstimatesList, 0,
                           {{"", 100, wxLIST_FORMAT_LEFT}, {"Dist", 100, wxLIST_FORMAT_RIGHT},
                            {"Time", 100, wxLIST_FORMAT_RIGHT}, {"# Pendowns", 100, wxLIST_FORMAT_RIGHT}},
                           180);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(Group("Job Demographics", m_demographics), 0, wxEXPAND | wxRIGHT, 10);
    upper->Add(Group("Job Extents:", m_extents), 1, wxEXPAND);

    auto* exportButton = new wxButton(this, kExportAsFont, "Export As Font");
    // Nothing shows it: the export runs only when its command reaches the dialog.
    exportButton->Hide();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(exportButton, 0, wxRIGHT, 10);
    buttons->AddStretchSpacer();
    auto* close = new wxButton(this, wxID_OK, "&Close");
    close->SetDefault();
    buttons->Add(close);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(upper, 0, wxEXPAND | wxALL, 10);
    top->Add(Group("Job Estimates", m_estimates), 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    // Fits the dialog to the starting column widths; TransferDataToWindow fits it again once the
    // text is known.
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExportAsFont(); }, kExportAsFont);
}

wxSizer* CJobPropertiesDlg::Group(const char* label, wxListCtrl* list)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, label);
    // The list becomes a child of the group's static box before the box sizer takes it.
    list->Reparent(group->GetStaticBox());
    group->Add(list, 1, wxEXPAND | wxALL, 5);
    return group;
}

wxListCtrl* CJobPropertiesDlg::List(int id) const
{
    switch (id) {
    case kDemographicsList: return m_demographics;
    case kExtentsList: return m_extents;
    case kEstimatesList: return m_estimates;
    // Unknown ids give null.
    default: return nullptr;
    }
}

void CJobPropertiesDlg::Fill(wxListCtrl* list, const std::vector<JobPropertiesRow>& rows)
{
    list->DeleteAllItems();
    for (const JobPropertiesRow& row : rows) {
        // Rows are appended in order. row.at(0) throws std::out_of_range on an empty row.
        const long item = list->InsertItem(list->GetItemCount(), wxString::FromUTF8(row.at(0)));
        for (std::size_t column = 1; column < row.size(); ++column)
            list->SetItem(item, static_cast<int>(column), wxString::FromUTF8(row[column]));
    }
}

// Lists are filled before sizing because column widths come from their text. SetSizeHints then
// applies the lists' new minimum sizes to the dialog.
bool CJobPropertiesDlg::TransferDataToWindow()
{
    Fill(m_demographics, DemographicsRows(record));
    Fill(m_extents, ExtentsRows(record));
    Fill(m_estimates, EstimatesRows(record));
    for (wxListCtrl* list : {m_demographics, m_extents, m_estimates})
        SizeColumnsToText(*list);
    GetSizer()->SetSizeHints(this);
    return true;
}

void CJobPropertiesDlg::ExportAsFont()
{
    CFontInfoDlg info(this, m_folderDialog);
    info.fontFolder = LastFontFolder();
    if (!m_runFontInfo(info))
        return;
    FontMetricsRequest request;
    request.fontFolder = info.fontFolder;
    request.character = info.character;
    request.projectFile = projectFile;
    request.xMax = record.xMax, request.xMin = record.xMin;
    request.yMax = record.yMax, request.yMin = record.yMin;
    auto show = [this](const std::string& message) {
        m_prompt.MessageBox(message, "PathScope", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    };
    // ExportFontMetrics may report through show while it runs; a non-empty return is a refusal,
    // shown the same way.
    const std::string refusal = ExportFontMetrics(request, show);
    if (!refusal.empty()) {
        show(refusal);
        return;
    }
    // Reached only when there is no refusal, so a failed export does not replace the remembered
    // folder.
    LastFontFolder() = info.fontFolder;
}
