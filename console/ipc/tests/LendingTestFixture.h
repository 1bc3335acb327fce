/*
 * Builds a fresh setup for each test inside a new temporary folder: a controller directory, a raw
 * port lender, and a lending interface over the directory, the passthrough buffers and the lender.
 * Every NRealKelvane the directory creates shares the fixture's poster, panels and passthrough
 * buffers. SetUp points CNCSUITE_HOME and XDG_RUNTIME_DIR at the temporary folder. Tests drive the
 * interface through Command. reply is cleared before each command, while request keeps every atom
 * added during the test.
 */
#pragma once
// A controller directory over a private registry store whose controllers hand their passthrough data
// to PassthroughBuffers, the raw port and the lending interface over them, and a private folder for
// local sockets. COM ports are pointed at pseudo-terminals through the port map.

#include "LendingInterface.h"
#include "PassthroughBuffers.h"
#include "RawPortLender.h"

#include "NCCPMessage.h"
#include "NControllerDirectory.h"
#include "NRealKelvane.h"
#include "NoPanelEvents.h"

#include "FifoPoster.h"
#include "IClock.h"
#include "PortMap.h"
#include "PostTargets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace ZEL {

class LendingTestFixture : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/lending-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so the array has to be writable; a null result
        // ends SetUp before anything else is built.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_home = pattern;
        setenv("CNCSUITE_HOME", m_home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_home.c_str(), 1);
        mainWindow = targets.Register();
        // The factory's services hold *directory itself, which only works because the factory runs
        // after the unique_ptr has been assigned.
        directory = std::make_unique<NControllerDirectory>([this](const std::string& name) {
            NControllerServices services{poster, platform::SteadyClock::Instance(), *directory, panels, passthrough};
            auto controller = std::make_unique<NRealKelvane>(name, services);
            controller->SetMainWindow(mainWindow);
            return controller;
        });
        lending = std::make_unique<LendingInterface>(*directory, passthrough, rawPort);
    }
    void TearDown() override
    {
        // The interface goes first because it holds references to the lender and the directory.
        lending.reset();
        rawPort.Close();
        directory.reset();
        unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_home);
    }

    // A failed mapping ends only this helper, not the calling test, since ASSERT_TRUE returns from
    // the function it is in.
    static void MapPort(int port, const std::string& device)
    {
        ASSERT_TRUE(platform::PortMap().SetDevicePath(port, device));
    }

    // Passthrough data as a controller sends it: {1, bytes as a coded block}.
    static NCCPMessage PassthroughMessage(const std::string& bytes, int first = 1)
    {
        NCCPMessage message(kMessagePassthrough);
        message.PutInt(first);
        message.PutBytes(bytes.data(), bytes.size());
        return message;
    }

    // A command the interface cannot decode is recorded as a failure and read as 0.
    std::uint32_t Command(std::uint32_t command, std::uint32_t lParam)
    {
        reply = platform::AtomTable();
        const auto result = lending->HandleCommonMessageCommand(command, lParam, request, reply);
        EXPECT_TRUE(result) << "command " << command << " refused as undecodable";
        return result.value_or(0);
    }
    std::uint32_t Open(const std::string& text) { return Command(5, request.Add(text)); }
    std::uint32_t Send(const std::string& name, const AtomBytes& bytes)
    {
        return Command(6, EncodeAtomData(request, name, bytes));
    }

    // poster is built from targets, so targets must stay declared above it.
    platform::PostTargets targets;
    platform::PostTargetId mainWindow = platform::kNoPostTarget;
    platform::FifoPoster poster{targets};
    NoPanelEvents panels;
    PassthroughBuffers passthrough;
    RawPortLender rawPort;
    std::unique_ptr<NControllerDirectory> directory;
    std::unique_ptr<LendingInterface> lending;
    platform::AtomTable request;
    platform::AtomTable reply;

private:
    std::string m_home;
};

}  // namespace ZEL
