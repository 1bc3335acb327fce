#pragma once
// What the host window asks of the service windows (DNC, Folderloop, JobQueue, Digitize, Job History) and
// of the dialogs the later services bring. Until a service exists its part does nothing and its menu item
// stays disabled.

#include <string>

namespace platform {
class SqliteConnection;
}

class IHostWindowServices {
public:
    virtual ~IHostWindowServices() = default;
    // The DNC window's pendant message entry (ACK "SX" ACK, ACK "E1" ACK ...).
    virtual void PendantMessage(const std::string& text) = 0;
    virtual void EndDncSession() = 0;
    // Whether the DNC service waits for the validation result that just came (it waits no longer after).
    virtual bool TakeDncValidation() = 0;
    virtual void FinishDigitize() = 0;
    virtual void ShutdownFolderloop() = 0;
    // WorkHost ends: the JobQueue run records the job it holds.
    virtual void ShutdownJobQueue() {}
    // Shows the service window of a menu command (1066, 1068, 1070, 1072, 1079) restored.
    virtual void ShowServiceWindow(unsigned commandId) = 0;
    virtual bool HasServiceWindow(unsigned commandId) const = 0;
    // The open JobHistory database for the Job History view (null: closed).
    virtual void SetJobHistoryDatabase(platform::SqliteConnection* database) = 0;
};

// The Program Settings dialog: filled with the current values, returns the new ones on OK.
struct ProgramSettingsValues {
    std::string hpglExtension, cncExtension, tarvoExtension, binaryExtension;
    std::string database, projectFile, autoDbiPath;
    unsigned showRunWatch = 0;
    unsigned showVqWithFileInfo = 0;
    std::string captureInputFile, captureOutputFile;
};

class IProgramSettingsDialog {
public:
    virtual ~IProgramSettingsDialog() = default;
    // True on OK, with `values` changed to what the operator set.
    virtual bool Run(ProgramSettingsValues& values) = 0;
};

// No service windows yet: nothing to show, end or shut down.
class NoHostWindowServices : public IHostWindowServices {
public:
    void PendantMessage(const std::string&) override {}
    void EndDncSession() override {}
    bool TakeDncValidation() override { return false; }
    void FinishDigitize() override {}
    void ShutdownFolderloop() override {}
    void ShowServiceWindow(unsigned) override {}
    bool HasServiceWindow(unsigned) const override { return false; }
    void SetJobHistoryDatabase(platform::SqliteConnection*) override {}
};
