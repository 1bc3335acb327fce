// The folder chooser on the screen: an operator types a folder's path into it and presses Enter, the keys
// sent to the dialog's window as the X server delivers them. The chooser gives that folder, and GLib and GTK
// log no warning on the way.

#include "NFolderDialog.h"

#include "AnsweringHook.h"
#include "GtkWarningCounter.h"
#include "MachineLoad.h"
#include "OwnerFrameFixture.h"
#include "TempFolder.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// Types a text and Enter into a dialog once it is on the screen; a dialog still open at the deadline is
// cancelled, so a chooser that ignores the keys ends the test instead of hanging it.
class TypingOperator {
public:
    TypingOperator(std::string text, std::chrono::milliseconds limit)
        : m_text(std::move(text)), m_deadline(std::chrono::steady_clock::now() + platform::LoadScaled(limit))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    }
    void TypeInto(wxDialog& dialog)
    {
        m_dialog = &dialog;
        m_timer.Start(20);
    }
    bool typed = false;

private:
    void Tick()
    {
        if (!typed && IsOnScreen()) {
            // Without a window manager the keyboard goes to the window under the pointer.
            m_keyboard.MouseMove(m_dialog->GetScreenRect().GetPosition() + wxPoint(m_dialog->GetSize().x / 2, 60));
            m_keyboard.Text(m_text.c_str());
            m_keyboard.Char(WXK_RETURN);
            typed = true;
        }
        if (std::chrono::steady_clock::now() > m_deadline) {
            m_timer.Stop();
            m_dialog->EndModal(wxID_CANCEL);
        }
    }
    bool IsOnScreen() const
    {
        GtkWidget* widget = m_dialog->GetHandle();
        GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
        return window && gtk_widget_get_mapped(widget) && gdk_window_is_viewable(window);
    }

    std::string m_text;
    std::chrono::steady_clock::time_point m_deadline;
    wxDialog* m_dialog = nullptr;
    wxTimer m_timer;
    wxUIActionSimulator m_keyboard;
};

class NFolderDialogTest : public test::OwnerFrameFixture {
protected:
    test::TempFolder folder;
};

TEST_F(NFolderDialogTest, ATypedFoldersPathAndEnterChooseThatFolderWithoutGtkWarnings)
{
    const std::string chosen = folder / "Panels";
    std::filesystem::create_directory(chosen);
    platform::GtkWarningCounter warnings;
    TypingOperator operatorAtTheKeys(chosen, 30s);
    test::AnsweringHook hook([&](wxDialog& dialog) {
        operatorAtTheKeys.TypeInto(dialog);
        return wxID_NONE;  // the dialog runs on the screen
    });

    NFolderDialog dialog;
    EXPECT_EQ(dialog.ShowModal(owner), wxID_OK);
    EXPECT_TRUE(operatorAtTheKeys.typed);
    EXPECT_EQ(dialog.GetFolder(), chosen);
    EXPECT_TRUE(warnings.messages.empty()) << warnings.messages.size() << " warnings, the first: "
                                           << warnings.messages.front();
}

}  // namespace
}  // namespace ZEL
