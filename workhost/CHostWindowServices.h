#pragma once
// The host window's way to the service windows of the running program. Each service plugs in its part
// when it exists; a part left empty does nothing, and its menu item stays disabled.

#include "IHostWindowServices.h"

#include <functional>
#include <map>

class CDncService;

class CHostWindowServices : public IHostWindowServices {
public:
    // The DNC service: the host's own pendant messages ("SX", "E1", JobQueue's "SY") reach it marked as
    // the host's, so that the rules for the machine's start codes do not refuse them.
    void SetDnc(CDncService* dnc) { m_dnc = dnc; }
    void SetFinishDigitize(std::function<void()> finish) { m_finishDigitize = std::move(finish); }
    void SetShutdownFolderloop(std::function<void()> shutdown) { m_shutdownFolderloop = std::move(shutdown); }
    void SetShutdownJobQueue(std::function<void()> shutdown) { m_shutdownJobQueue = std::move(shutdown); }
    void SetJobHistoryView(std::function<void(platform::SqliteConnection*)> view) { m_jobHistoryView = std::move(view); }
    // The window a menu command (1066, 1068, 1070, 1072, 1079) shows.
    void SetServiceWindow(unsigned commandId, std::function<void()> show);

    void PendantMessage(const std::string& text) override;
    void EndDncSession() override;
    bool TakeDncValidation() override;
    void FinishDigitize() override;
    void ShutdownFolderloop() override;
    void ShutdownJobQueue() override;
    void ShowServiceWindow(unsigned commandId) override;
    bool HasServiceWindow(unsigned commandId) const override;
    void SetJobHistoryDatabase(platform::SqliteConnection* database) override;

private:
    CDncService* m_dnc = nullptr;
    std::function<void()> m_finishDigitize;
    std::function<void()> m_shutdownFolderloop;
    std::function<void()> m_shutdownJobQueue;
    std::function<void(platform::SqliteConnection*)> m_jobHistoryView;
    std::map<unsigned, std::function<void()>> m_windows;
};
