/*
 * Exposes a C entry point that opens a project file's property sheet modally on the host's wx
 * application, and a setter for the prompt the sheet's messages go through. When a precondition
 * fails, the entry point writes a line to stderr and returns. Any exception that escapes the edit
 * is written to stderr as well, so it never crosses the C boundary.
 */
#include "SetupDesk.h"

#include "CSettingsSheet.h"
#include "ProjectEditSession.h"
#include "SetupDeskUi.h"
#include "WxCloseAfterDialogs.h"
#include "WxPrompt.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdio>
#include <exception>

namespace {

// While this is null, each edit shows its messages through its own WxPrompt.
platform::IPrompt* g_prompt = nullptr;

// The owner of the sheet: the host's top window when the user can see it.
wxWindow* VisibleTopWindow()
{
    wxWindow* top = wxTheApp->GetTopWindow();
    return top && top->IsShown() ? top : nullptr;
}

void Edit(const char* path)
{
    platform::WxPrompt desktopPrompt;
    SetupDeskUi ui(g_prompt ? *g_prompt : desktopPrompt);
    ProjectEditSession session(path);
    {
        wxBusyCursor wait;
        // Messages raised while the file is read are shown as they arrive. The busy cursor lasts
        // until the file is open or its error has been shown.
        bool opened = session.Open([&](const std::string& message) { ui.Message(message); });
        if (!opened) {
            ui.Message(session.ErrorText());
            return;
        }
    }
    // The sheet has no owner when the host's top window is missing or hidden.
    CSettingsSheet sheet(VisibleTopWindow(), session, ui);
    // A close asked for while one of the sheet's boxes is up reaches the sheet once the box is answered.
    platform::WxCloseAfterDialogs closeAfterDialogs(sheet);
    sheet.ShowModal();
}

}  // namespace

extern "C" SETUPDESK_API void EditProjectFile(const char* path)
{
    try {
        if (path == nullptr || *path == '\0') {
            std::fprintf(stderr, "EditProjectFile: no project file given\n");
            return;
        }
        if (wxTheApp == nullptr) {
            std::fprintf(stderr, "EditProjectFile: no wx application runs in this program\n");
            return;
        }
        if (!wxThread::IsMain()) {
            std::fprintf(stderr, "EditProjectFile: called from a thread other than the user interface's\n");
            return;
        }
        Edit(path);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "EditProjectFile: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "EditProjectFile: unexpected failure\n");
    }
}

SETUPDESK_API void SetSetupDeskPrompt(platform::IPrompt* prompt)
{
    g_prompt = prompt;
}
