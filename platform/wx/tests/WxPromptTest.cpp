// The message box shows what the programs put in it as the user should read it, whatever the text's origin: the
// programs' own texts and Linux file names are UTF-8, names from files and settings written on Windows are
// Windows-1252.

#include "WxTestFixture.h"

#include "WxPrompt.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <string>

namespace platform {
namespace {

// Answers every box at once, noting its text and caption as the screen would show them.
class BoxReader final : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            message = box->GetMessage();
            caption = box->GetTitle();
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

    wxString message;
    wxString caption;
};

struct TextCase {
    const char* name;
    std::string stored;
    const char* shown;  // UTF-8
};

class WxPromptTest : public WxTestFixture, public testing::WithParamInterface<TextCase> {};

TEST_P(WxPromptTest, TheBoxShowsTheTextAsItReads)
{
    BoxReader reader;
    reader.Register();
    WxPrompt prompt;
    prompt.MessageBox("Cannot open " + GetParam().stored, GetParam().stored, MB_OK);
    reader.Unregister();

    EXPECT_EQ(reader.message.utf8_string(), std::string("Cannot open ") + GetParam().shown);
    EXPECT_EQ(reader.caption.utf8_string(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WxPromptTest,
    testing::Values(TextCase{"Ascii", "Job 7.nc", "Job 7.nc"},
                    TextCase{"Utf8", "Fr\xC3\xA4se Nord.nc", "Fr\xC3\xA4se Nord.nc"},
                    TextCase{"Utf8OutsideWindows1252", "\xC5\x81\xC3\xB3""d\xC5\xBA.nc", "\xC5\x81\xC3\xB3""d\xC5\xBA.nc"},
                    TextCase{"Windows1252", "Fr\xE4se Nord.nc", "Fr\xC3\xA4se Nord.nc"},
                    TextCase{"Windows1252Euro", "\x80uro.nc", "\xE2\x82\xACuro.nc"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
