#pragma once
// "TSQ Users": the users of the station in a grid (User ID, a fixed mask for the password, Supervisor?), with
// Add, Edit (also a double click), Delete and Settings.... Nothing of a password or its hash reaches the grid.
// Every handler reports what the core throws through the prompt.

#include "IPrompt.h"
#include "LoginCheck.h"
#include "PasswordHasher.h"
#include "UsersRepository.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class wxGrid;

namespace serialmark {

class CUsersDlg : public wxDialog {
public:
    static constexpr const char* kPasswordMask = "********";
    enum { kEdit = 1015, kDelete = 1016, kAdd = 1017, kSettings = 1018 };

    // Runs the user editor (the login dialog in user-editor mode) on a user; none when cancelled.
    using UserEditor = std::function<std::optional<LoginFields>(const LoginFields& user, bool existing)>;

    CUsersDlg(wxWindow* parent, std::string dataDir, platform::IPrompt& prompt, const PasswordHasher& hasher);

    void SetUserEditor(UserEditor editor) { m_editUser = std::move(editor); }
    void SetSettingsProcedure(std::function<void()> procedure) { m_settings = std::move(procedure); }
    wxGrid* Grid() const { return m_grid; }

    void AddUser();
    void EditUser();
    void DeleteUser();
    void Refill();

private:
    template <typename Action>
    void Guarded(Action action);
    std::string CurrentUserId() const;

    std::string m_dataDir;
    platform::IPrompt& m_prompt;
    const PasswordHasher& m_hasher;
    std::unique_ptr<UsersRepository> m_users;
    UserEditor m_editUser;
    std::function<void()> m_settings;
    wxGrid* m_grid = nullptr;
};

}  // namespace serialmark
