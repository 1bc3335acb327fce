// Serialmark's dialogs on the screen: the login fields turn typed letters to upper case and the log-on checks
// the users database; the users grid shows masks and its buttons change the users; the program settings dialog
// checks and hands back its values. Screenshots of the three dialogs.

#include "CLoginDlg.h"
#include "CProgramSettingsDlg.h"
#include "CUsersDlg.h"
#include "Registry.h"
#include "ScriptedPrompt.h"
#include "SerialmarkSettings.h"
#include "SerialmarkTestSupport.h"
#include "TempRegistryHome.h"
#include "UsersRepository.h"
#include "WxTestFixture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace serialmark {
namespace {

using namespace std::chrono_literals;
using platform::IDNO;
using platform::IDYES;
using platform::ScriptedPrompt;

// Answers every Show with an accepted choice of the folder stored in its public field, so browsing
// needs no desktop dialog.
class FixedFolderDialog final : public IFolderDialog {
public:
    std::string folder;
    Choice Show(const std::string&, const std::string&) override { return {true, folder}; }
};

// Each test gets a temporary registry home and a temporary data folder holding a users database,
// and uses the hasher from PasswordHasher::Minimum().
class SerialmarkDialogsTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // Creates the users database the dialogs look for in the data folder. The tests log on
        // with this password as ADMIN, who is listed as a supervisor.
        UsersRepository::Create(m_data.File("TSQ.mdb"), "KRW803", m_hasher);
    }

    // Shows the dialog a moment so it is painted, then saves it.
    void Screenshot(wxDialog& dialog, const std::string& name)
    {
        dialog.Show();
        int ticks = 0;
        // The tick counter only advances once the dialog is on screen, so the wait pumps 20 more
        // times after it appears, up to 20 seconds.
        loop->PumpUntil([&] { return dialog.IsShownOnScreen() && ++ticks > 20; }, 20s);
        EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(dialog, SERIALMARK_TEST_OUTPUT_DIR, name).empty());
    }

    TempRegistryHome m_home;
    test::TempFolder m_data;
    PasswordHasher m_hasher{PasswordHasher::Minimum()};
};

TEST_F(SerialmarkDialogsTest, LoginFieldsTurnTypedLettersUpperAndLogOn)
{
    ScriptedPrompt prompt;
    CLoginDlg dialog(nullptr, CLoginDlg::Mode::LogOn, m_data.WithSeparator(), prompt, m_hasher);
    EXPECT_FALSE(dialog.SupervisorBox()->IsShown());
    // Two separate insertions check that upper casing holds across text events and not only for a
    // single write.
    dialog.UserIdField()->WriteText("ad");
    dialog.UserIdField()->WriteText("min");
    // The password is upper cased as well, so typing it in lower case still matches the stored
    // password.
    dialog.PasswordField()->WriteText("krw803");
    EXPECT_EQ(dialog.UserIdField()->GetValue(), "ADMIN");
    EXPECT_EQ(dialog.PasswordField()->GetValue(), "KRW803");
    Screenshot(dialog, "serialmark-login.png");

    // A good log-on closes the dialog with OK, carries the supervisor flag and shows no message.
    EXPECT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_TRUE(dialog.Fields().super);
    EXPECT_TRUE(prompt.Shown().empty());

    // ChangeValue raises no text event, which is why the value is given already in upper case.
    dialog.PasswordField()->ChangeValue("WRONG");
    EXPECT_FALSE(dialog.Accept());
    // A failed log-on keeps the user ID, clears the password and shows exactly one message.
    EXPECT_EQ(dialog.UserIdField()->GetValue(), "ADMIN");
    EXPECT_EQ(dialog.PasswordField()->GetValue(), "");
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Invalid Password!");
}

TEST_F(SerialmarkDialogsTest, UsersGridShowsMasksAndItsButtonsChangeTheUsers)
{
    ScriptedPrompt prompt;
    CUsersDlg dialog(nullptr, m_data.WithSeparator(), prompt, m_hasher);
    LoginFields nextEntry;
    bool editedExisting = false;
    // Replaces the dialog's editor: it returns nextEntry, keeps the ID it was given for an
    // existing user, and checks that the dialog never passes in a password.
    dialog.SetUserEditor([&](const LoginFields& user, bool existing) -> std::optional<LoginFields> {
        editedExisting = existing;
        EXPECT_TRUE(user.password.empty()) << "the editor starts without a password";
        LoginFields entered = nextEntry;
        if (existing) {
            entered.userId = user.userId;
        }
        return entered;
    });

    nextEntry = {"OPER", "PW1", false};
    dialog.AddUser();
    nextEntry = {"BOSS", "PW2", true};
    dialog.AddUser();
    nextEntry = {"OPER", "OTHER", true};
    // OPER already exists, so this add must be refused.
    dialog.AddUser();   // duplicate
    EXPECT_EQ(prompt.Shown().back().text, "Cannot ADD duplicate UserID!");
    // An empty ID, spaces only, and spaces with a tab are each refused as blank, and none of them
    // adds a row.
    for (const char* blank : {"", "   ", " \t"}) {
        nextEntry = {blank, "", false};
        dialog.AddUser();
        EXPECT_EQ(prompt.Shown().back().text, "Cannot ADD a user without a UserID!") << "[" << blank << "]";
    }

    wxGrid& grid = *dialog.Grid();
    // Three rows remain: ADMIN from SetUp plus OPER and BOSS. The expected order is alphabetical
    // by ID.
    ASSERT_EQ(grid.GetNumberRows(), 3);
    const char* const ids[] = {"ADMIN", "BOSS", "OPER"};
    const char* const supers[] = {"Yes", "Yes", "No"};
    UsersRepository users(m_data.File("TSQ.mdb"), m_hasher);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(grid.GetCellValue(row, 0), ids[row]);
        EXPECT_EQ(grid.GetCellValue(row, 1), CUsersDlg::kPasswordMask);
        EXPECT_EQ(grid.GetCellValue(row, 2), supers[row]);
        // No cell may contain even the first 12 characters of that user's stored hash.
        const std::string hash = users.Find(ids[row])->passwordHash;
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(grid.GetCellValue(row, column).find(hash.substr(0, 12)), wxString::npos);
        }
    }
    EXPECT_TRUE(users.PasswordMatches(*users.Find("OPER"), "PW1"));
    Screenshot(dialog, "serialmark-users.png");

    // Placing the cursor is what selects the user, because EditUser reads the cursor row.
    grid.SetGridCursor(2, 0);   // OPER
    // An empty password with the supervisor flag set must keep OPER's password PW1 while its grid
    // cell turns to Yes.
    nextEntry = {"", "", true};
    dialog.EditUser();
    EXPECT_TRUE(editedExisting);
    EXPECT_TRUE(users.PasswordMatches(*users.Find("OPER"), "PW1"));   // empty keeps the password
    EXPECT_EQ(grid.GetCellValue(2, 2), "Yes");

    grid.SetGridCursor(1, 0);   // BOSS
    // No leaves all three rows; Yes then removes BOSS, and OPER moves up to row 1.
    prompt.Script(IDNO);
    dialog.DeleteUser();
    EXPECT_EQ(grid.GetNumberRows(), 3);
    prompt.Script(IDYES);
    dialog.DeleteUser();
    EXPECT_EQ(prompt.Shown().back().text, "Really delete this row?");
    ASSERT_EQ(grid.GetNumberRows(), 2);
    EXPECT_EQ(grid.GetCellValue(1, 0), "OPER");
    EXPECT_FALSE(users.Find("BOSS"));
}

TEST_F(SerialmarkDialogsTest, ProgramSettingsDialogHandsBackItsValues)
{
    // A second folder with its own users database, which BrowseDataDir switches the dialog to.
    std::filesystem::create_directories(m_data.File("other"));
    UsersRepository::Create(m_data.File("other/TSQ.mdb"), "A", m_hasher);
    ScriptedPrompt prompt{IDYES};
    FixedFolderDialog folders;
    folders.folder = m_data.File("other");
    // The dialog starts with station C, the test's data folder and no local log file.
    CProgramSettingsDlg dialog(nullptr, {"C", m_data.WithSeparator(), ""}, prompt, m_hasher, folders);
    // The chooser hands back a path without an extension. The test expects Station.mdb to be
    // stored and created on disk.
    dialog.SetLogFileChooser([&](const std::string&) { return std::optional<std::string>(m_data.File("Station")); });
    EXPECT_EQ(dialog.StationChoice()->GetStringSelection(), "C");
    EXPECT_FALSE(dialog.LocalLogField()->IsEditable());

    dialog.StationChoice()->SetSelection(dialog.StationChoice()->FindString("K"));
    dialog.BrowseDataDir();
    dialog.BrowseLocalLog();
    // The browsed folder is shown with a trailing separator added.
    EXPECT_EQ(dialog.DataDirField()->GetValue().utf8_string(), m_data.File("other") + "/");   // its separator kept
    Screenshot(dialog, "serialmark-settings.png");

    ASSERT_TRUE(dialog.Accept());
    const ProgramSettingsValues values = dialog.Values();
    EXPECT_EQ(values.stationId, "K");
    EXPECT_EQ(values.dataDir, m_data.File("other") + "/");
    EXPECT_EQ(values.localLogFile, m_data.File("Station.mdb"));
    EXPECT_TRUE(std::filesystem::exists(m_data.File("Station.mdb")));
    // Storing writes the values to the registry under HKEY_CURRENT_USER, where they are read back
    // below.
    ASSERT_TRUE(StoreProgramSettings(values, prompt));
    EXPECT_EQ(platform::RegGetString(platform::HKEY_CURRENT_USER, kSettingsKey, kStationIdValue), "K");
    EXPECT_EQ(platform::RegGetString(platform::HKEY_CURRENT_USER, kSettingsKey, kLocalLogFileValue),
              m_data.File("Station.mdb"));
}

}  // namespace
}  // namespace serialmark
