#pragma once
// A controller directory over a private registry store, with controllers that post to a FIFO and a
// prompt that records its message boxes. COM ports are pointed at pseudo-terminals through the port map.

#include "NControllerDirectory.h"
#include "NController.h"
#include "NRealKelvane.h"
#include "NoPanelEvents.h"
#include "RefusingPassthroughSink.h"

#include "FifoPoster.h"
#include "IClock.h"
#include "PortMap.h"
#include "PostTargets.h"
#include "Registry.h"
#include "ScriptedPrompt.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace ZEL {

class CountingPanelEvents final : public IPanelEvents {
public:
    bool OnDialogCommand(NController&, NCCPMessage&) override { return false; }
    void RefreshAllPanels() override { ++refreshes; }
    int refreshes = 0;
};

class DirectoryTestFixture : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/directory-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_home = pattern;
        setenv("CNCSUITE_HOME", m_home.c_str(), 1);
        mainWindow = targets.Register();
        directory = std::make_unique<NControllerDirectory>([this](const std::string& name) {
            NControllerServices services{poster, platform::SteadyClock::Instance(), *directory, panels, passthrough};
            auto controller = std::make_unique<NRealKelvane>(name, services);
            controller->SetMainWindow(mainWindow);
            return controller;
        });
        directory->SetPanelEvents(&panels);
    }
    void TearDown() override
    {
        directory.reset();
        std::filesystem::remove_all(m_home);
    }

    static void MapPort(int port, const std::string& device)
    {
        ASSERT_TRUE(platform::PortMap().SetDevicePath(port, device));
    }
    // Connects every controller and waits, within a generous limit, until this one is connected.
    bool ConnectAllAndWait(const NController& controller)
    {
        directory->ConnectAll(true);
        return platform::PollUntil([&] { return directory->IsConnected(controller); },
                                   platform::LoadScaled(std::chrono::seconds(20)), std::chrono::milliseconds(10));
    }
    static void SetName(int port, int address, const std::string& name)
    {
        const std::string key = "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com " + std::to_string(port);
        ASSERT_EQ(platform::RegSetDword(platform::HKEY_LOCAL_MACHINE, key, "Baudrate", 115200), platform::ERROR_SUCCESS);
        ASSERT_EQ(platform::RegSetString(platform::HKEY_LOCAL_MACHINE, key + "\\Address " + std::to_string(address),
                                         "Name", name),
                  platform::ERROR_SUCCESS);
    }

    platform::PostTargets targets;
    platform::PostTargetId mainWindow = platform::kNoPostTarget;
    platform::FifoPoster poster{targets};
    CountingPanelEvents panels;
    RefusingPassthroughSink passthrough;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<NControllerDirectory> directory;

    // The test's own folder (the registry's home): a place for files of its own.
    const std::string& Folder() const { return m_home; }

private:
    std::string m_home;
};

}  // namespace ZEL
