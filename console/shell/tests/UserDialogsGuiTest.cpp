// The user dialogs on the screen over a fresh profile, driven through their controls inside their own modal
// loops, a question answered from a script: choosing a user, deleting (the current user under any spelling,
// the last entry, the only one), New User over an existing user and with names that cannot be a key, and
// Copy... of a whole user.

#include "NRegistryKey.h"
#include "NUserEditDialog.h"
#include "NUserSelectDialog.h"
#include "PCopyUserDialog.h"
#include "PNewUserDialog.h"
#include "PPathStore.h"
#include "ScriptedPrompt.h"
#include "UserKeys.h"
#include "WxUserDialogs.h"

#include "TempRegistryHome.h"
#include "OwnerFrameFixture.h"
#include "MachineLoad.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Step = std::function<bool()>;

// The style of every question in these tests: Yes/No, with the second button as the default.
constexpr unsigned kQuestionStyle = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2;
// The style of every refusal: OK only, with an exclamation icon.
constexpr unsigned kRefusalStyle = platform::MB_OK | platform::MB_ICONEXCLAMATION;

// The innermost dialog that runs modally, if any.
wxDialog* TopModalDialog()
{
    // The last modal dialog in the list wins and is taken as the innermost.
    wxDialog* top = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            top = dialog;
    return top;
}

// Runs `act` on the innermost modal dialog once it is one of type D.
template <typename D>
Step On(std::function<void(D&)> act)
{
    // The step returns false until a dialog of type D is the innermost modal one, so Drive tries
    // it again on the next tick.
    return [act] {
        auto* dialog = dynamic_cast<D*>(TopModalDialog());
        if (!dialog)
            return false;
        act(*dialog);
        return true;
    };
}

wxButton& Button(wxWindow& dialog, int id)
{
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
    // Throws rather than failing an expectation, so a missing id stops the step at once.
    if (!button)
        throw std::runtime_error("no button " + std::to_string(id));
    return *button;
}

wxCommandEvent ClickOf(wxWindow& dialog, int id)
{
    wxButton& button = Button(dialog, id);
    // The event is built even for a disabled button, which a user could not press; the expectation
    // records that case.
    EXPECT_TRUE(button.IsEnabled()) << "a click on the disabled button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(&button);
    return event;
}

void Click(wxWindow& dialog, int id)
{
    wxCommandEvent event = ClickOf(dialog, id);
    // Processed at once, so the handler has run by the time Click returns.
    Button(dialog, id).ProcessWindowEvent(event);
}

// A click whose handler runs another dialog: it is posted, so that the steps go on inside that dialog's loop.
void ClickToOpen(wxWindow& dialog, int id)
{
    // ClickOf checks the enabled state now, when the event is posted; the handler runs only after
    // the current step has returned.
    wxPostEvent(&Button(dialog, id), ClickOf(dialog, id));
}

void Choose(wxListBox& list, int index, wxEventType type = wxEVT_LISTBOX)
{
    // The selection is set first, as the control itself would, so handlers see it when the event
    // arrives.
    list.SetSelection(index);
    wxCommandEvent event(type, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(index);
    // The event carries the index and the row's text, as a real selection event does.
    event.SetString(list.GetString(static_cast<unsigned>(index)));
    list.ProcessWindowEvent(event);
}

Strings Rows(const wxListBox& list)
{
    Strings rows;
    // Rows are read as UTF-8, the encoding of the test's own names.
    for (unsigned i = 0; i < list.GetCount(); ++i)
        rows.push_back(list.GetString(i).utf8_string());
    return rows;
}

Strings SubKeys(const std::string& section)
{
    Strings names;
    // Only direct children; Tree recurses for deeper levels.
    NRegistryKey(section).EnumSubKeys(names);
    return names;
}

// Every value below the key, as "path: value", subkeys after the key's own values.
Strings Tree(const std::string& section)
{
    NRegistryKey key(section);
    Strings values;
    key.EnumValues(values);
    Strings lines;
    // The default of the string read is the value's DWORD in decimal, so values of either kind
    // print as one line.
    for (const std::string& value : values)
        lines.push_back(value + ": " + key.GetString(value, std::to_string(key.GetDword(value, 0))));
    // Lines from below a subkey get its name as a prefix, e.g. "Panel 1\File: /panels/main.pdk"
    // for FillUser's panel.
    for (const std::string& subkey : SubKeys(section))
        for (const std::string& line : Tree(section + "\\" + subkey))
            lines.push_back(subkey + "\\" + line);
    return lines;
}

// A user with a panel set, the lock tool and both path stores.
void FillUser(const std::string& user)
{
    // The user's key is created and filled directly, without the dialogs.
    NRegistryKey key(UserSection(user));
    key.SetDword("Panel Count", 1);
    key.SetDword("Toolbar", 1);
    NRegistryKey(key, "Panel 1").SetString("File", "/panels/main.pdk");
    // One entry in each path store, so a copy can be checked for both.
    PPathStore::ReplaceLists(user, PPathStore::kDialogPaths, {"Tool Change Dialog"}, {"/panels/tool.pdk"});
    PPathStore::ReplaceLists(user, PPathStore::kPanelPaths, {"Viewed Job"}, {"/panels/viewed.pdk"});
}

class UserDialogsGuiTest : public test::OwnerFrameFixture {
protected:
    // Runs `run` (which shows a dialog modally) while the steps run in turn inside the dialogs' loops, each every
    // 10 ms until it returns true. Dialogs still open after the limit are cancelled, innermost first, so that a
    // failing test cannot hang.
    void Drive(std::deque<Step> steps, const std::function<void()>& run)
    {
        // The timer belongs to this frame and ticks inside whatever modal loop run() enters,
        // nested ones included.
        wxTimer timer;
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Past the deadline, each tick ends one dialog, so nested dialogs close one per tick,
            // innermost first.
            if (std::chrono::steady_clock::now() > deadline) {
                if (wxDialog* dialog = TopModalDialog()) {
                    ADD_FAILURE() << "the dialog \"" << dialog->GetTitle() << "\" was still open";
                    dialog->EndModal(wxID_CANCEL);
                }
            } else if (!steps.empty() && steps.front()()) {
                steps.pop_front();
            }
        });
        timer.Start(10);
        run();
        timer.Stop();
        // Steps left over mean a dialog they wait for never became the innermost modal one.
        EXPECT_TRUE(steps.empty()) << steps.size() << " step(s) never ran";
    }

    // Edit Users with the logged-on user, through the dialogs the panel manager runs.
    void EditUsers(const std::string& currentUser, std::deque<Step> steps)
    {
        // The dialogs use the fixture's prompt, so every question and refusal is recorded there.
        WxUserDialogs dialogs(*owner, prompt);
        Drive(std::move(steps), [&] { dialogs.EditUsers(currentUser); });
    }

    TempRegistryHome home;
    platform::ScriptedPrompt prompt;
};

TEST_F(UserDialogsGuiTest, LogOnListsTheUsersAndGivesTheChosenOne)
{
    enum class Press { Ok, DoubleClick, Cancel };
    struct Case {
        Strings users;  // made before the dialog; none: a fresh profile
        Press press;
        int entry;
        const char* chosen;
    };
    const Case cases[] = {
        {{}, Press::Ok, 0, "Default User"},
        {{"Default User", "Bob"}, Press::DoubleClick, 0, "Bob"},
        {{"Default User", "Bob"}, Press::Cancel, 1, ""},
    };
    for (const Case& c : cases) {
        // A registry home of its own for each case, living until the case ends.
        const TempRegistryHome fresh;
        for (const std::string& user : c.users)
            ASSERT_TRUE(CreateUserKey(user));
        // Bob is listed before Default User, though made after it.
        const Strings listed = c.users.empty() ? Strings{"Default User"} : Strings{"Bob", "Default User"};
        // The optional builds the dialog without showing it, so its list and OK button can be read
        // before the modal run below.
        std::optional<NUserSelectDialog> dialog(std::in_place, owner);
        EXPECT_EQ(Rows(*dialog->GetUserList()), listed);
        EXPECT_FALSE(Button(*dialog, wxID_OK).IsEnabled()) << "nothing selected yet";
        // Destroyed here, so only the dialog that ChooseUser shows is modal during Drive.
        dialog.reset();

        WxUserDialogs dialogs(*owner, prompt);
        std::string chosen = "not run";
        Drive({On<NUserSelectDialog>([&](NUserSelectDialog& shown) {
                  // GTK selects the first row when the list takes the focus: OK follows what is shown.
                  EXPECT_EQ(Button(shown, wxID_OK).IsEnabled(), shown.GetUserList()->GetSelection() != wxNOT_FOUND);
                  // A double click alone must end the dialog with the choice, so no button is
                  // pressed in that case.
                  Choose(*shown.GetUserList(), c.entry, c.press == Press::DoubleClick ? wxEVT_LISTBOX_DCLICK : wxEVT_LISTBOX);
                  EXPECT_TRUE(Button(shown, wxID_OK).IsEnabled());
                  if (c.press != Press::DoubleClick)
                      Click(shown, c.press == Press::Ok ? wxID_OK : wxID_CANCEL);
              })},
              [&] { chosen = dialogs.ChooseUser(); });
        // Cancel gives an empty name, even after a row was chosen.
        EXPECT_EQ(chosen, c.chosen);
        // Checked in every case, including those whose users were made beforehand.
        EXPECT_EQ(SubKeys(kPanelManagerSection), listed) << "a fresh profile keeps the listed Default User";
    }
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(UserDialogsGuiTest, DeleteAsksSelectsTheNextEntryAndNeverDeletesTheCurrentUser)
{
    struct Case {
        Strings users;
        const char* current;
        int entry;
        std::optional<int> answer;  // none: nothing may be asked
        const char* shownText;
        unsigned shownStyle;
        Strings rowsAfter;
        int selectedAfter;  // wxNOT_FOUND: none, and Copy... and Delete disabled
    };
    // The UTF-8 form goes into the registry and the list; the expected question below carries the
    // same name in Windows-1252.
    const std::string juergen = "J\xc3\xbcrgen";
    // Deleting the last row selects the new last row, and deleting a middle row selects the row
    // that takes its place. No keeps every row. Deleting the only user leaves nothing selected,
    // and "bob" matches the current Bob, so it is refused without a question.
    const Case cases[] = {
        {{"Anna", "Bob", "Carl"}, "Anna", 2, platform::IDYES,
         "This will delete all settings for Carl.\nAre you sure you want to delete Carl ?", kQuestionStyle,
         {"Anna", "Bob"}, 1},
        {{"Anna", "Bob", "Carl"}, "", 1, platform::IDYES,
         "This will delete all settings for Bob.\nAre you sure you want to delete Bob ?", kQuestionStyle,
         {"Anna", "Carl"}, 1},
        {{"Anna", "Bob", "Carl"}, "Anna", 1, platform::IDNO,
         "This will delete all settings for Bob.\nAre you sure you want to delete Bob ?", kQuestionStyle,
         {"Anna", "Bob", "Carl"}, 1},
        {{"Anna"}, "Bob", 0, platform::IDYES,
         "This will delete all settings for Anna.\nAre you sure you want to delete Anna ?", kQuestionStyle, {},
         wxNOT_FOUND},
        {{"Anna", "Bob"}, "bob", 1, std::nullopt, "Cannot delete the current user", kRefusalStyle, {"Anna", "Bob"},
         1},
        // The question is Windows-1252, as every message box's text.
        {{juergen}, "", 0, platform::IDYES,
         "This will delete all settings for J\xfcrgen.\nAre you sure you want to delete J\xfcrgen ?",
         kQuestionStyle, {}, wxNOT_FOUND},
    };
    for (const Case& c : cases) {
        const TempRegistryHome fresh;
        platform::ScriptedPrompt answers;
        if (c.answer)
            answers.Script(*c.answer);
        for (const std::string& user : c.users)
            FillUser(user);
        // The user on the chosen row, kept to check afterwards that it is gone or untouched.
        const std::string deleted = c.users[static_cast<std::size_t>(c.entry)];
        // Its whole tree before, to compare with when the user is kept.
        const Strings before = Tree(UserSection(deleted));

        WxUserDialogs dialogs(*owner, answers);
        Drive({On<NUserEditDialog>([&](NUserEditDialog& dialog) {
                  EXPECT_EQ(Rows(*dialog.GetUserList()), c.users);
                  EXPECT_EQ(Button(dialog, NUserEditDialog::kDelete).IsEnabled(),
                            dialog.GetUserList()->GetSelection() != wxNOT_FOUND);
                  Choose(*dialog.GetUserList(), c.entry);
                  Click(dialog, NUserEditDialog::kDelete);
                  EXPECT_EQ(Rows(*dialog.GetUserList()), c.rowsAfter);
                  EXPECT_EQ(dialog.GetUserList()->GetSelection(), c.selectedAfter);
                  EXPECT_EQ(Button(dialog, NUserEditDialog::kDelete).IsEnabled(), c.selectedAfter != wxNOT_FOUND);
                  EXPECT_EQ(Button(dialog, NUserEditDialog::kCopy).IsEnabled(), c.selectedAfter != wxNOT_FOUND);
                  Click(dialog, NUserEditDialog::kClose);
              })},
              [&] { dialogs.EditUsers(c.current); });

        const auto shown = answers.Shown();
        // Exactly one box in every case: either the question or the refusal.
        ASSERT_EQ(shown.size(), 1u) << c.shownText;
        EXPECT_EQ(shown[0].text, c.shownText);
        EXPECT_EQ(shown[0].style, c.shownStyle);
        // No scripted answer is left over, so a question was asked exactly where one was scripted.
        EXPECT_EQ(answers.UnusedAnswers(), 0u);
        EXPECT_EQ(SubKeys(kPanelManagerSection), c.rowsAfter) << c.shownText;
        // Fewer rows afterwards means the delete went through.
        if (c.rowsAfter.size() < c.users.size()) {
            EXPECT_FALSE(UserExists(deleted));
        } else {
            EXPECT_EQ(Tree(UserSection(deleted)), before) << "kept whole";
        }
    }
}

// New User... with a name typed, then OK; `stillOpen` when the dialog must stay up (it is then cancelled), then
// `check` on the edit dialog before it closes.
std::deque<Step> NewUserSteps(const std::string& name, bool stillOpen, const std::function<void(NUserEditDialog&)>& check)
{
    // Three steps: open New User from the edit dialog, type and confirm, then check the edit
    // dialog once it is innermost again.
    return {
        On<NUserEditDialog>([](NUserEditDialog& dialog) { ClickToOpen(dialog, NUserEditDialog::kNewUser); }),
        On<PNewUserDialog>([name, stillOpen](PNewUserDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "New User");
            EXPECT_TRUE(dialog.GetNameField()->IsEmpty());
            dialog.GetNameField()->SetValue(wxString::FromUTF8(name));
            Click(dialog, wxID_OK);
            // A refused name or a No keeps the dialog modal; an accepted name closes it.
            EXPECT_EQ(dialog.IsModal(), stillOpen) << '"' << name << '"';
            if (stillOpen)
                Click(dialog, wxID_CANCEL);
        }),
        On<NUserEditDialog>([check](NUserEditDialog& dialog) {
            check(dialog);
            Click(dialog, NUserEditDialog::kClose);
        }),
    };
}

TEST_F(UserDialogsGuiTest, NewUserOverAnExistingOneAsksAndOnYesStartsItEmptyListedOnce)
{
    struct Case {
        const char* name;
        int answer;
        bool overwritten;
    };
    // Bob and bob both meet the existing Bob, so the name check ignores case; No keeps Bob's
    // values.
    const Case cases[] = {{"Bob", platform::IDYES, true}, {"bob", platform::IDYES, true}, {"bob", platform::IDNO, false}};
    for (const Case& c : cases) {
        const TempRegistryHome fresh;
        platform::ScriptedPrompt answers{c.answer};
        // Both users get full trees, so an overwrite shows as an emptied tree.
        FillUser("Bob");
        FillUser("Default User");
        const Strings before = Tree(UserSection("Bob"));
        WxUserDialogs dialogs(*owner, answers);
        Drive(NewUserSteps(c.name, !c.overwritten,
                           [&](NUserEditDialog& dialog) {
                               EXPECT_EQ(Rows(*dialog.GetUserList()), (Strings{"Bob", "Default User"}));
                           }),
              [&] { dialogs.EditUsers("Default User"); });

        const auto shown = answers.Shown();
        ASSERT_EQ(shown.size(), 1u);
        // The question quotes the name as typed, not as stored.
        EXPECT_EQ(shown[0].text, std::string(c.name) + "\nThis user name already exists.\nOverwrite ?");
        EXPECT_EQ(shown[0].style, kQuestionStyle);
        // Still two users: an overwritten name is not added again.
        EXPECT_EQ(SubKeys(kPanelManagerSection).size(), 2u);
        EXPECT_TRUE(UserExists("Bob"));
        // Yes leaves Bob with no values at all; No leaves the tree as it was.
        EXPECT_EQ(Tree(UserSection("Bob")), c.overwritten ? Strings{} : before) << c.name;
    }
}

TEST_F(UserDialogsGuiTest, NewUserIsCreatedSelectedAndEnablesCopyAndDeleteWhileBadNamesAreRefused)
{
    FillUser("Default User");
    const Strings defaultUser = Tree(UserSection("Default User"));
    // Empty, blank, holding a key separator, and a lone separator: each is refused.
    for (const char* bad : {"", "   ", "Default User\\Dialog Paths", "\\"}) {
        // true: the New User dialog stays up and is cancelled.
        Drive(NewUserSteps(bad, true, [](NUserEditDialog& dialog) {
                  EXPECT_EQ(Rows(*dialog.GetUserList()), Strings{"Default User"});
              }),
              [&] { WxUserDialogs(*owner, prompt).EditUsers("Default User"); });
        const auto shown = prompt.Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, kBadUserNameMessage) << '"' << bad << '"';
        EXPECT_EQ(shown.back().style, kRefusalStyle);
    }
    // Four names, four refusals, and no question among them.
    EXPECT_EQ(prompt.Shown().size(), 4u) << "refused before any question";
    EXPECT_EQ(SubKeys(kPanelManagerSection), Strings{"Default User"});
    EXPECT_EQ(Tree(UserSection("Default User")), defaultUser);

    // A good name closes the dialog, and the new user is listed, selected, and enables Copy and
    // Delete.
    Drive(NewUserSteps("Night Shift", false, [](NUserEditDialog& dialog) {
              EXPECT_EQ(Rows(*dialog.GetUserList()), (Strings{"Default User", "Night Shift"}));
              // Index 1, its place after Default User.
              EXPECT_EQ(dialog.GetUserList()->GetSelection(), 1);
              EXPECT_TRUE(Button(dialog, NUserEditDialog::kDelete).IsEnabled());
              EXPECT_TRUE(Button(dialog, NUserEditDialog::kCopy).IsEnabled());
          }),
          [&] { WxUserDialogs(*owner, prompt).EditUsers("Default User"); });
    EXPECT_TRUE(UserExists("Night Shift"));
    // Still four: a new name asks nothing.
    EXPECT_EQ(prompt.Shown().size(), 4u);
}

TEST_F(UserDialogsGuiTest, CopyGivesTheTargetTheWholeUserAndRefusesTheSourceUnderAnySpelling)
{
    FillUser("Default User");
    // Bob has a value of his own, so it can be checked that a copy over him keeps it.
    CreateUserKey("Bob");
    NRegistryKey(UserSection("Bob")).SetString("Own", "kept");
    struct Case {
        const char* target;
        std::optional<int> answer;
        const char* shownText;  // empty: nothing asked
        bool copied;
    };
    // The source under another case is refused outright, and an empty name gets the bad-name box.
    // An existing name in any case is asked about, and only Yes copies; a new name copies without
    // asking.
    const Case cases[] = {
        {"default user", std::nullopt, "Cannot copy to default user\nThe source and destination names are the same.",
         false},
        {"", std::nullopt, kBadUserNameMessage, false},
        {"Bob", platform::IDNO, "Bob\nThis user name already exists.\nOverwrite ?", false},
        {"BOB", platform::IDYES, "BOB\nThis user name already exists.\nOverwrite ?", true},
        {"Night Shift", std::nullopt, "", true},
    };
    for (const Case& c : cases) {
        platform::ScriptedPrompt answers;
        if (c.answer)
            answers.Script(*c.answer);
        const std::string target = c.target;
        WxUserDialogs dialogs(*owner, answers);
        Drive({On<NUserEditDialog>([](NUserEditDialog& dialog) {
                   // Row 1 is Default User, since Bob is listed first.
                   Choose(*dialog.GetUserList(), 1);
                   ASSERT_EQ(dialog.GetUserList()->GetStringSelection(), "Default User");
                   ClickToOpen(dialog, NUserEditDialog::kCopy);
               }),
               On<PCopyUserDialog>([&](PCopyUserDialog& dialog) {
                   EXPECT_EQ(dialog.GetTitle(), "New User");
                   EXPECT_EQ(dialog.GetNameField()->GetValue(), "Default User");
                   dialog.GetNameField()->SetValue(target);
                   Click(dialog, wxID_OK);
                   // A closed dialog means the copy went through.
                   EXPECT_EQ(dialog.IsModal(), !c.copied) << target;
                   if (dialog.IsModal())
                       Click(dialog, wxID_CANCEL);
               }),
               On<NUserEditDialog>([&](NUserEditDialog& dialog) {
                   // Read before the branch, for the index of the last row.
                   const int rows = static_cast<int>(dialog.GetUserList()->GetCount());
                   if (target == "Night Shift") {
                       EXPECT_EQ(Rows(*dialog.GetUserList()), (Strings{"Bob", "Default User", "Night Shift"}));
                       // The new user is selected as the last row.
                       EXPECT_EQ(dialog.GetUserList()->GetSelection(), rows - 1);
                   } else {
                       EXPECT_EQ(Rows(*dialog.GetUserList()), (Strings{"Bob", "Default User"})) << "listed once";
                   }
                   Click(dialog, NUserEditDialog::kClose);
               })},
              [&] { dialogs.EditUsers("Bob"); });

        const auto shown = answers.Shown();
        // An empty shownText means no box at all.
        ASSERT_EQ(shown.size(), *c.shownText ? 1u : 0u) << target;
        if (*c.shownText) {
            EXPECT_EQ(shown[0].text, c.shownText);
        }
        EXPECT_EQ(answers.UnusedAnswers(), 0u);
    }
    // Checked after all cases: Night Shift was made by the last case, and Bob was overwritten
    // through BOB.
    const Strings defaultUser = Tree(UserSection("Default User"));
    EXPECT_EQ(defaultUser.size(), 9u) << "the set, the tool and both stores";
    EXPECT_EQ(Tree(UserSection("Night Shift")), defaultUser);
    Strings bob = Tree(UserSection("Bob"));
    Strings expected = defaultUser;
    expected.push_back("Own: kept");
    // Sorted so the comparison does not depend on enumeration order.
    std::sort(bob.begin(), bob.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bob, expected) << "Bob's own value stays beside the copy";
    // The copy to BOB did not add a second Bob.
    EXPECT_EQ(SubKeys(kPanelManagerSection), (Strings{"Bob", "Default User", "Night Shift"}));
}

}  // namespace
}  // namespace ZEL
