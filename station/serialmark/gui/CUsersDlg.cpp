/*
 * Shows and edits the station's users in a read-only grid. The constructor installs a default user
 * editor and settings procedure, which the setters can replace. It then builds the grid and
 * buttons, opens the users repository found in the data folder (or a default-named file there) and
 * fills the grid. Each handler runs inside Guarded, changes the repository and then calls Refill,
 * which rebuilds every row from List(). Edit and Delete find their user by the ID in column 0 of
 * the grid cursor's row, so the grid has to be refilled after every change to stay in step with
 * the repository.
 */
#include "CUsersDlg.h"

#include "CLoginDlg.h"
#include "CProgramSettingsDlg.h"
#include "DataFile.h"
#include "JetErrors.h"
#include "MessageCaption.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

namespace serialmark {

using namespace platform;

CUsersDlg::CUsersDlg(wxWindow* parent, std::string dataDir, IPrompt& prompt, const PasswordHasher& hasher)
    : wxDialog(parent, wxID_ANY, "TSQ Users", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_dataDir(std::move(dataDir)), m_prompt(prompt), m_hasher(hasher)
{
    // Default editor: a modal CLoginDlg in EditUser or AddUser mode, filled with the given fields.
    // Any close other than OK yields no value, and the caller then changes nothing.
    m_editUser = [this](const LoginFields& user, bool existing) -> std::optional<LoginFields> {
        CLoginDlg editor(this, existing ? CLoginDlg::Mode::EditUser : CLoginDlg::Mode::AddUser, m_dataDir, m_prompt,
                         m_hasher);
        editor.SetFields(user);
        if (editor.ShowModal() != wxID_OK) {
            return std::nullopt;
        }
        return editor.Fields();
    };
    // The Settings button runs the program settings procedure with this dialog as its parent.
    m_settings = [this] { RunProgramSettings(this, m_prompt, m_hasher); };

    m_grid = new wxGrid(this, 1014, wxDefaultPosition, wxSize(420, 240));
    m_grid->CreateGrid(0, 3);
    m_grid->SetColLabelValue(0, "User ID");
    m_grid->SetColLabelValue(1, "Password");
    m_grid->SetColLabelValue(2, "Supervisor?");
    m_grid->SetColSize(0, 140);
    m_grid->SetColSize(1, 120);
    m_grid->SetColSize(2, 100);
    m_grid->HideRowLabels();
    // Cells cannot be edited in place; every change goes through the buttons and the repository.
    m_grid->EnableEditing(false);
    m_grid->SetSelectionMode(wxGrid::wxGridSelectRows);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, kAdd, "&Add"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, kEdit, "&Edit"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, kDelete, "&Delete"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, kSettings, "&Settings..."), 0, wxEXPAND | wxBOTTOM, 16);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_grid, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddUser(); }, kAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditUser(); }, kEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteUser(); }, kDelete);
    // Settings is also wrapped in Guarded, so an error thrown by the settings procedure is
    // reported through the prompt and does not escape the event handler.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Guarded([this] { m_settings(); }); }, kSettings);
    // The cursor is moved to the clicked cell first, because EditUser reads the user from the
    // cursor row and not from the event.
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& event) {
        m_grid->SetGridCursor(event.GetRow(), event.GetCol());
        EditUser();
    });

    Guarded([this] {
        // The fallback path is built by plain concatenation, so m_dataDir must end with its
        // separator. If opening throws, m_users stays null and every handler then returns without
        // doing anything.
        const auto path = UsersRepository::FindInFolder(m_dataDir).value_or(m_dataDir + UsersRepository::kFileName);
        m_users = std::make_unique<UsersRepository>(path, m_hasher);
        Refill();
    });
}

// Runs one action and turns an exception from it into a stop message through the prompt.
// AccessFileError and SqliteError are caught before std::exception, and a SqliteError is worded by
// JetErrorText rather than by what().
template <typename Action>
void CUsersDlg::Guarded(Action action)
{
    try {
        action();
    } catch (const AccessFileError& e) {
        m_prompt.MessageBox(e.what(), kMessageCaption, MB_OK | MB_ICONSTOP);
    } catch (const SqliteError& e) {
        m_prompt.MessageBox(JetErrorText(e), kMessageCaption, MB_OK | MB_ICONSTOP);
    } catch (const std::exception& e) {
        m_prompt.MessageBox(e.what(), kMessageCaption, MB_OK | MB_ICONSTOP);
    }
}

// Rows are cleared first, even when there is no repository, so a grid without a repository is
// shown empty. The rows are then appended in the order List() returns them.
void CUsersDlg::Refill()
{
    if (m_grid->GetNumberRows() > 0) {
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    }
    if (!m_users) {
        return;
    }
    for (const UserRow& user : m_users->List()) {
        const int row = m_grid->GetNumberRows();
        m_grid->AppendRows(1);
        m_grid->SetCellValue(row, 0, wxString::FromUTF8(user.userId));
        // Every row shows the same fixed mask, so neither the password nor its hash ever reaches a
        // cell.
        m_grid->SetCellValue(row, 1, kPasswordMask);
        m_grid->SetCellValue(row, 2, user.super ? "Yes" : "No");
    }
    m_grid->ForceRefresh();
}

// Returns an empty ID when the cursor row is outside the grid, for example -1 on an empty grid.
// Callers take an empty ID to mean there is nothing to act on.
std::string CUsersDlg::CurrentUserId() const
{
    const int row = m_grid->GetGridCursorRow();
    if (row < 0 || row >= m_grid->GetNumberRows()) {
        return {};
    }
    return m_grid->GetCellValue(row, 0).utf8_string();
}

void CUsersDlg::AddUser()
{
    Guarded([this] {
        if (!m_users) {
            return;
        }
        // A new user starts from default fields with existing=false, which gives the editor its
        // AddUser mode.
        const auto entered = m_editUser(LoginFields{}, false);
        if (!entered) {
            return;
        }
        // Duplicate and blank IDs are refused with a message. The grid is refilled in every case,
        // including after a refusal.
        switch (m_users->Add(entered->userId, entered->password, entered->super)) {
        case UsersRepository::AddResult::Duplicate:
            m_prompt.MessageBox("Cannot ADD duplicate UserID!", kMessageCaption, MB_OK | MB_ICONSTOP);
            break;
        case UsersRepository::AddResult::BlankUserId:
            m_prompt.MessageBox("Cannot ADD a user without a UserID!", kMessageCaption, MB_OK | MB_ICONSTOP);
            break;
        case UsersRepository::AddResult::Added:
            break;
        }
        Refill();
    });
}

void CUsersDlg::EditUser()
{
    Guarded([this] {
        const std::string userId = CurrentUserId();
        if (!m_users || userId.empty()) {
            return;
        }
        const auto stored = m_users->Find(userId);
        // The user may have been removed since the last refill. The grid is refreshed to match and
        // nothing is edited.
        if (!stored) {
            Refill();
            return;
        }
        // The editor starts with the stored supervisor flag and an empty password, so no hash
        // reaches it. The tests expect an empty password to leave the stored one unchanged.
        const auto entered = m_editUser(LoginFields{userId, "", stored->super}, true);
        if (!entered) {
            return;
        }
        // The grid's ID is used, not the entered one, so an edit cannot rename a user.
        m_users->Update(userId, entered->password, entered->super);
        Refill();
    });
}

void CUsersDlg::DeleteUser()
{
    Guarded([this] {
        const std::string userId = CurrentUserId();
        if (!m_users || userId.empty()) {
            return;
        }
        // Any answer other than IDYES leaves the user in place.
        if (m_prompt.MessageBox("Really delete this row?", kMessageCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            return;
        }
        m_users->Delete(userId);
        Refill();
    });
}

}  // namespace serialmark
