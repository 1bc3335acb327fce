// A controller's dialog commands against a temporary profile, a recording panel host and a scripted prompt:
// an assigned dialog panel opened modal and closed by the following code 1, and a dialog without a panel
// answered through the message box, with the close that follows it swallowed.

#include "IDialogPanelHost.h"
#include "NCCPMessage.h"
#include "NController.h"
#include "PDialogCommands.h"
#include "PPathStore.h"

#include "FifoPoster.h"
#include "ScriptedPrompt.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;

// Every item request is accepted and none is answered, so the dialog commands run without a link
// to a controller.
class SilentController final : public NController {
public:
    SilentController(platform::IMessagePoster& poster) : NController("Kelvane00", poster, platform::SteadyClock::Instance()) {}
    void RequestItem(int, int, bool) override {}
    bool ReadItem(int, int, bool&, void*, std::size_t) override { return false; }
    void ReleaseItem(int, int) override {}
};

class RecordingHost final : public IDialogPanelHost {
public:
    // Logs each close even when no panel is open, and returns whether one was open.
    bool CloseModalPanel() override
    {
        log.push_back("close");
        const bool wasOpen = modalOpen;
        modalOpen = false;
        return wasOpen;
    }
    bool OpenModalPanel(const std::string& path) override
    {
        log.push_back("open " + path);
        // Opening fails only for the path set in unreadable.
        modalOpen = path != unreadable;
        return modalOpen;
    }
    void PostExecution(NController&, int command) override { log.push_back("execute " + std::to_string(command)); }

    bool modalOpen = false;
    std::string unreadable;
    Strings log;
};

// Builds the message type a dialog command arrives in, code then text. It is rewound so the
// handler reads from the code.
NCCPMessage DialogCommand(int code, const std::string& text = "")
{
    NCCPMessage message(0x26);
    message.PutInt(code);
    message.PutString(text);
    message.SetPosition(0);
    return message;
}

class PDialogCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The pending unanswered-dialog state is static and outlives any instance, so it is
        // cleared before and after each test.
        PDialogCommands::ResetForTests();
        // In these tests code 2 reaches the first entry, 3 the second and 4 the third. Code 7
        // reaches none, and code 1 closes.
        PPathStore::ReplaceLists("Bob", PPathStore::kDialogPaths,
                                 {"Tool Change Dialog", "Set Surface Dialog", "Error Message Dialog"},
                                 {"<Not Assigned>", "/p/surface.pdk", "/p/error.pdk"});
    }
    void TearDown() override { PDialogCommands::ResetForTests(); }

    bool Send(int code, const std::string& text = "", const std::string& user = "Bob")
    {
        NCCPMessage message = DialogCommand(code, text);
        return commands.OnDialogCommand(user, controller, message);
    }

    TempRegistryHome home;
    platform::PostTargets targets;
    platform::FifoPoster poster{targets};
    // Members are built in declaration order, so the poster, host and prompt exist before the
    // controller and commands that take them.
    SilentController controller{poster};
    RecordingHost host;
    platform::ScriptedPrompt prompt;
    PDialogCommands commands{host, prompt};
};

TEST_F(PDialogCommandsTest, AnAssignedDialogOpensModalAndTheNextCloseClosesIt)
{
    EXPECT_TRUE(Send(3));
    EXPECT_TRUE(host.modalOpen);
    EXPECT_TRUE(Send(1));
    // The host is still asked to close, and it answers false because nothing is open.
    EXPECT_FALSE(Send(1)) << "nothing left to close";
    EXPECT_EQ(host.log, (Strings{"open /p/surface.pdk", "close", "close"}));
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(PDialogCommandsTest, ADialogWithoutAPanelIsAnsweredByTheMessageBoxAndItsCloseIsSwallowed)
{
    struct Case {
        int code;
        std::string text;
        std::string user;
        int answer;
        std::string shown;
        std::string posted;
    };
    // OK posts execution 20 to the host and Cancel posts 1. An empty text shows a fixed fallback,
    // and both a "<Not Assigned>" path and an empty user fall back to the box.
    const Case cases[] = {
        {7, "Check the clamp", "Bob", platform::IDOK, "Check the clamp", "execute 20"},
        {7, "", "Bob", platform::IDCANCEL, "Unrecognised Dialog Command", "execute 1"},
        {2, "Change to tool 4", "Bob", platform::IDOK, "Change to tool 4", "execute 20"},  // "<Not Assigned>"
        {3, "Set the surface", "", platform::IDCANCEL, "Set the surface", "execute 1"},      // nobody logged on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        host.log.clear();
        prompt.Script(c.answer);
        const std::size_t shownBefore = prompt.Shown().size();
        EXPECT_TRUE(Send(c.code, c.text, c.user));
        ASSERT_EQ(prompt.Shown().size(), shownBefore + 1);
        const platform::ShownMessageBox box = prompt.Shown().back();
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.style, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(host.log, Strings{c.posted});
        EXPECT_TRUE(PDialogCommands::IsUnassignedAnswerPending());

        // The code 1 after an answered box is consumed: it returns true and clears the pending
        // flag without calling the host.
        EXPECT_TRUE(Send(1)) << "the close of the answered dialog is taken";
        EXPECT_FALSE(PDialogCommands::IsUnassignedAnswerPending());
        EXPECT_EQ(host.log, Strings{c.posted}) << "and closes nothing";
    }
}

TEST_F(PDialogCommandsTest, APanelThatCannotBeOpenedIsNotTakenAndAsksNothing)
{
    host.unreadable = "/p/error.pdk";
    // The failed open makes Send return false and leaves nothing pending, so the following close
    // is refused too.
    EXPECT_FALSE(Send(4));
    EXPECT_TRUE(prompt.Shown().empty());
    EXPECT_FALSE(PDialogCommands::IsUnassignedAnswerPending());
    EXPECT_FALSE(Send(1));
}

}  // namespace
}  // namespace ZEL
