// A page's request for a panel file through the panel file dialog: the dialog it builds (file name, folder,
// filter, title, must-exist) for requests written with either separator, and what comes back after OK and
// after Cancel, answered through the modal-dialog hook instead of a person.

#include "ChoosePanelFile.h"

#include "IPageServices.h"
#include "NPanelFileDialog.h"

#include "AnsweringHook.h"
#include "OwnerFrameFixture.h"
#include "TempFolder.h"

#include <wx/frame.h>

#include <chrono>
#include <fstream>
#include <functional>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

FileDialogRequest PanelRequest(const std::string& text, const std::string& folder, bool mustExist)
{
    FileDialogRequest request;
    request.panelFile = true;
    request.title = "Select";
    request.initialFileName = text;
    request.initialFolder = folder;
    request.filterName = "Control Panels (*.pdk)";
    request.filterPattern = "*.pdk";
    request.defaultExtension = "pdk";
    request.mustExist = mustExist;
    return request;
}

using test::AnsweringHook;

class ChoosePanelFileTest : public test::OwnerFrameFixture {
protected:
    test::TempFolder folder;
};

TEST_F(ChoosePanelFileTest, TheDialogTakesTheFileNameAfterTheLastSeparatorAndTheRequestsSettings)
{
    struct Case {
        std::string text;
        std::string fileName;
    };
    const Case cases[] = {
        {R"(C:\Panels\Main.pdk)", "Main.pdk"},
        {"/srv/panels/Tool Change.pdk", "Tool Change.pdk"},
        {R"(/srv/mixed\sub\Spindle.pdk)", "Spindle.pdk"},
        {"Plain.pdk", "Plain.pdk"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto dialog = MakePanelFileDialog(owner, PanelRequest(c.text, folder.Path(), true));
        EXPECT_EQ(dialog->GetFilename().utf8_string(), c.fileName);
        EXPECT_EQ(dialog->GetDirectory().utf8_string(), folder.Path());
        EXPECT_EQ(dialog->GetMessage(), "Select");
        EXPECT_EQ(dialog->GetWildcard(), "Control Panels (*.pdk)|*.[pP][dD][kK]");
        EXPECT_TRUE(dialog->HasFlag(wxFD_OPEN));
        EXPECT_TRUE(dialog->HasFlag(wxFD_FILE_MUST_EXIST));
        EXPECT_EQ(dialog->GetParent(), owner);
    }
    EXPECT_FALSE(MakePanelFileDialog(owner, PanelRequest("Main.pdk", "", false))->HasFlag(wxFD_FILE_MUST_EXIST))
        << "the file must exist only when the request says so";
}

TEST_F(ChoosePanelFileTest, OkGivesTheChosenPathAndCancelNothing)
{
    const std::string chosen = folder.Path() + "/Main.pdk";
    std::ofstream(chosen) << "[Panel]\n";
    const FileDialogRequest request = PanelRequest(R"(C:\Old\Main.pdk)", folder.Path(), true);
    {
        AnsweringHook hook([&](wxDialog& dialog) {
            auto& files = dynamic_cast<wxFileDialog&>(dialog);
            files.SetPath(wxString::FromUTF8(chosen));
            // The desktop's chooser takes a path once it has looked at the folder.
            EXPECT_TRUE(loop->PumpUntil([&] { return files.GetPath().utf8_string() == chosen; }));
            return wxID_OK;
        });
        EXPECT_EQ(ChoosePanelFile(owner, request), chosen);
        EXPECT_EQ(hook.shown, 1);
    }
    {
        AnsweringHook hook([](wxDialog&) { return wxID_CANCEL; });
        EXPECT_EQ(ChoosePanelFile(owner, request), std::nullopt);
        EXPECT_EQ(hook.shown, 1);
    }
}

// Save As of a new panel proposes its name with the extension itself (the chooser adds the filter's extension),
// so that what Save writes is listed by Panel > Open.
TEST_F(ChoosePanelFileTest, TheSaveDialogProposesAndGivesThePanelExtension)
{
    const std::string expected = folder.Path() + "/Untitled1.pdk";
    NPanelFileDialog dialog(false, "Save As", folder.Path() + "/Untitled1", 0, false, "Control Panels (*.pdk)|*.pdk||",
                            owner, "pdk");
    EXPECT_EQ(dialog.GetWildcard(), "Control Panels (*.pdk)|*.pdk");
    std::string proposed;
    AnsweringHook hook([&](wxDialog& shown) {
        auto& files = dynamic_cast<wxFileDialog&>(shown);
        loop->PumpUntil([&] {
            proposed = files.GetPath().utf8_string();
            return proposed == expected;
        });
        return wxID_OK;
    });
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(proposed, expected);
    EXPECT_EQ(dialog.GetChosenPath(), expected);
}

}  // namespace
}  // namespace ZEL
