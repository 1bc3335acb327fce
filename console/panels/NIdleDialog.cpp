/*
 * Keeps one process-wide poll hook; each idle event of an NIdleDialog runs it with that dialog's
 * own count, which starts at 0 and rises by one per event.
 */
#include "NIdleDialog.h"

#include <fmt/core.h>

#include <cstdio>
#include <exception>
#include <utility>

namespace ZEL {

namespace {

NIdleDialog::PollHook& Hook()
{
    static NIdleDialog::PollHook hook;
    return hook;
}

}  // namespace

void NIdleDialog::SetPollHook(PollHook hook)
{
    Hook() = std::move(hook);
}

NIdleDialog::NIdleDialog(wxWindow* parent, const wxString& title) : wxDialog(parent, wxID_ANY, title)
{
    Bind(wxEVT_IDLE, &NIdleDialog::OnIdle, this);
}

void NIdleDialog::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    Poll(m_idleCount++);
}

void NIdleDialog::Poll(int idleCount)
{
    if (!Hook())
        return;
    try {
        Hook()(idleCount);
    } catch (const std::exception& e) {
        // A throwing hook is reported on stderr and swallowed, so the dialog keeps running.
        fmt::print(stderr, "PanelDeck: polling the controllers failed: {}\n", e.what());
    }
}

}  // namespace ZEL
