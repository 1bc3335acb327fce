#pragma once
// A GUI test whose dialogs need an owner: a shown frame titled as the console's main window, destroyed (and its
// destruction delivered) before the wx test fixture ends.

#include "WxTestFixture.h"

#include <wx/frame.h>

#include <chrono>

namespace ZEL::test {

class OwnerFrameFixture : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        owner = new wxFrame(nullptr, wxID_ANY, "PanelDeck");
        owner->Show();
    }
    void TearDown() override
    {
        owner->Destroy();
        loop->PumpFor(std::chrono::milliseconds(50));
        WxTestFixture::TearDown();
    }

    wxFrame* owner = nullptr;
};

}  // namespace ZEL::test
