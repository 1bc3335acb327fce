#pragma once
// A panel manager for the user tests: open panels as records (a file, empty for one never saved, and a
// placement written as "Left"), the user's set saved and loaded through the profile, design mode with a
// scripted answer to its save questions, and a log of what it was asked.

#include "IPanelSetHost.h"
#include "IUserPanelManager.h"
#include "NRegistryKey.h"
#include "PUserPanelSet.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZEL::test {

class FakeUserPanelManager final : public IUserPanelManager, public IPanelSetHost {
public:
    struct Panel {
        std::string file;
        int left = 0;
    };

    // IUserPanelManager
    bool IsDesignMode() const override { return designMode; }
    bool LeaveDesignMode(bool closing) override
    {
        log.push_back(closing ? "leave design mode, closing" : "leave design mode");
        if (cancelSaveQuestion)
            return false;
        designMode = false;
        return true;
    }
    void LoadUserSet(const std::string& user) override
    {
        log.push_back("load " + user);
        const PUserPanelSet::Loaded loaded = PUserPanelSet::Load(user, *this);
        lockTool = loaded.lockTool;
        directory = loaded.directory;
        stored = loaded.stored;
        if (!loaded.damage.empty())
            TellAboutStoredSet(loaded.damage);
        if (!loaded.notFound.empty())
            TellAboutStoredSet(PUserPanelSet::NotFoundText(user, loaded.notFound));
    }
    void SaveUserSet(const std::string& user) override
    {
        log.push_back("save " + user);
        PUserPanelSet::Save(user, *this, lockTool, directory, &stored);
    }
    void CloseAllPanels() override
    {
        log.push_back("close all");
        panels.clear();
    }
    void TellAboutStoredSet(const std::string& text) override { damage.push_back(text); }

    // IPanelSetHost
    std::size_t CountPanels() const override { return panels.size(); }
    std::string GetPanelFile(std::size_t index) const override { return panels.at(index).file; }
    void WritePanelPlacement(std::size_t index, NRegistryKey& key) const override
    {
        key.SetDword("Left", static_cast<NRegistryKey::DWORD>(panels.at(index).left));
    }
    Opening OpenStoredPanel(const std::string& path, const NRegistryKey& key, bool lockToolOn) override
    {
        if (path == unreadableFile)
            return Opening::NotOpened;
        if (std::find(missingFiles.begin(), missingFiles.end(), path) != missingFiles.end())
            return Opening::NotFound;
        panels.push_back({path, static_cast<int>(key.GetDword("Left", 0))});
        openedWithLockTool.push_back(lockToolOn);
        return Opening::Opened;
    }

    std::vector<Panel> panels;
    bool designMode = false;
    bool cancelSaveQuestion = false;
    bool lockTool = false;
    std::string directory;
    std::string unreadableFile;
    std::vector<std::string> missingFiles;   // not found
    PUserPanelSet::Loaded::Stored stored;    // what the last load found
    std::vector<bool> openedWithLockTool;
    std::vector<std::string> log;
    std::vector<std::string> damage;
};

}  // namespace ZEL::test
