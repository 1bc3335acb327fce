#pragma once
// The module updater's main window without its widgets: the command line at start-up, the connection to one
// machine and its DBI file, the module grid and information tree, the whole update and the single module
// download. It drives the machine through the Comtrell control and reads the DBI file through Datavell; it
// reaches the user through a prompt and a view, and keeps events flowing during its waits through a message
// pump. It is the control's event sink (received text and download progress).
//
// Firmware of another machine family never reaches the machine: an update or a single download first compares
// the machine's family code with the file's; and a DBI file with a module that cannot be read whole is refused
// before anything is sent, as is one whose module list is not what the update stores (UpdateFileCheck). The
// modules sent are the ones read and checked then, not read from the file again, so a file changed during the
// update sends nothing unchecked. An update that stops part-way says so, and the program's exit status then
// tells it. A /Silent Yes run is watched by nobody: its messages go to the error stream, and an update that
// does not finish ends the program with status 1 as a finished one ends it with 0.

#include "IModuleLoaderView.h"
#include "MachineInfoReader.h"
#include "MachineInfoTree.h"
#include "ModuleGrid.h"

#include <IComtrell.h>
#include <IComtrellEvents.h>
#include <IComtrellFirmware.h>
#include <IDatavell.h>
#include <IMessagePump.h>
#include <IPrompt.h>

#include <DbiModule.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class ModuleLoaderCore final : public IComtrellEvents {
public:
    static constexpr const char* kProgramName = "ModuleLoader";
    static constexpr const char* kNotConnected = "(Not Connected)";
    static constexpr const char* kSelectConnectionFirst = "Please select a connection to a Machine Tool first";

    struct Timings {
        std::chrono::milliseconds identityWait{20000};   // an update waits this long for the identity reply
        std::chrono::milliseconds stallLimit{30000};     // a download fails after this long without progress
        std::chrono::milliseconds modulePause{1000};     // between two modules of an update
    };

    ModuleLoaderCore(IComtrell& comtrell, IComtrellFirmware& firmware, IDatavell& datavell, platform::IPrompt& prompt,
                     platform::IMessagePump& pump, IModuleLoaderView& view);

    void SetTimings(const Timings& timings) { m_timings = timings; }
    // Where a /Silent Yes run writes its messages; the standard error stream unless set.
    void SetErrorStream(std::ostream& errors) { m_errors = &errors; }

    // "ModuleLoader - v3.9.2": the numbers without leading zeros.
    static std::string Caption(unsigned major, unsigned minor, unsigned revision);

    // Start-up with the command line's tokens: /DBI, /IP (connects), /Silent Yes or No (updates).
    void Form_Load(const std::vector<std::string>& tokens);
    void btnSelectConnection_Click();
    void btnUpdate_Click();
    void btnExit_Click() { m_view.CloseMainWindow(); }
    // The main window closes: the connection ends. The process's exit status: 1 after an update that failed,
    // else 0. Called once, from the window's close, never from inside another handler of the core.
    int Form_Unload();

    // A mouse button released over the grid's cell; true when the context menu should open there.
    bool gridModules_MouseUp(bool rightButton, int row, int column);
    void MENU_DOWNLOAD_MODULE_Click();

    void ResetModuleDisplay();
    // Downloads one module of those read and checked before the update or download, by its grid text or name,
    // and waits for its end; true when it was stored. A module that was not read and checked is not sent.
    bool DownloadModule(std::string text);
    // Update and Select Connection stay disabled while the machine is being updated, also between its modules,
    // when Exit is enabled for a moment.
    void DisableForm(bool disable) { m_view.EnableButtons(!disable && !m_workingOnMachine, !disable); }

    // Control events.
    void Comtrell_DataArrived(short code, long value);
    void Comtrell_DownloadProgress(short code);
    void DataReceived(short flags, long count) override { Comtrell_DataArrived(flags, count); }
    void DownloadProgress(short code) override { Comtrell_DownloadProgress(code); }
    void MachineReset() override {}
    void HostResult(short, const std::string&) override {}
    void SleepRequest() override {}
    void WakeupRequest() override {}

    const ModuleGrid& Grid() const { return m_grid; }
    const MachineInfoTree& Tree() const { return m_tree; }
    const MachineInfoReader& Reader() const { return m_reader; }
    const std::string& DbiFile() const { return m_sDBIFile; }
    const std::string& IPAddress() const { return m_sIPAddress; }
    bool Quiet() const { return m_bQuiet; }
    bool SkipConfirm() const { return m_bSkipConfirm; }
    const std::string& CurrentModule() const { return m_sCurrentModule; }
    int ExitStatus() const { return m_exitStatus; }

private:
    enum class Outcome { Finished, StoppedConnected, StoppedClosed };
    // How far an update changed the machine: what it stored, and which of its areas it had formatted.
    enum class Format { NotSent, Sent, Done };
    struct UpdateProgress {
        std::vector<std::string> stored;   // names of the modules stored, in order
        Format files = Format::NotSent;    // the modules other than FIRMWARE and PARAMS
        Format params = Format::NotSent;
    };

    void Message(const std::string& text);
    std::string NotConnected() const;
    std::string MachineName(const std::string& connection) const;
    void LocalFill();
    void QueryIdentity();
    Outcome RunUpdate();
    bool FamilyAllowsDownload(bool waitForIdentity);
    bool ReadModulesWhole();
    void RefuseFile(const std::string& fault);
    bool FileHolds(const std::string& name);
    std::vector<std::string> MachineModules() const;
    void UpdateFailed();
    // What the machine holds after an update stopped: the new modules, the old ones, the erased ones.
    std::string MachineHoldsAfterStop() const;
    std::string RebootFailed();
    std::string WithMachineState(const std::string& message) const;
    void ReadMachineAgain();
    void StatusStep(const std::string& text);
    void EndCaptures();
    void StopKeepingConnection(const std::string& message);
    void StopClosing(const std::string& message);
    void FinishUpdate();
    void StartCaptures();
    bool RefuseModule(const std::string& name);
    void PumpWhile(const std::function<bool()>& condition, std::chrono::milliseconds limit);

    IComtrell& m_comtrell;
    IComtrellFirmware& m_firmware;
    IDatavell& m_datavell;
    platform::IPrompt& m_prompt;
    platform::IMessagePump& m_pump;
    IModuleLoaderView& m_view;
    Timings m_timings;
    std::ostream* m_errors;

    std::string m_sDBIFile;
    std::string m_sDBIFileInUse;   // the DBI file of the open connection
    std::string m_sIPAddress;
    bool m_bQuiet = false;
    bool m_bSkipConfirm = false;
    std::string m_sCurrentModule;
    std::string m_connectFailure;        // why the last connection attempt failed, naming the machine
    std::string m_machineName = "The Machine Tool";   // the machine of the last connection, as the user named it
    bool m_connectRefusalTold = false;   // the last attempt was refused with a message of its own
    std::vector<DbiModuleImage> m_checkedModules;   // read whole and checked for the running update or download

    ModuleGrid m_grid;
    MachineInfoTree m_tree;
    MachineInfoReader m_reader;
    int m_repliesSinceQuery = 0;

    // An update or a single download runs (its waits process the window's events): no second one, and no new
    // connection, may start inside it.
    bool m_workingOnMachine = false;
    bool m_downloadRunning = false;
    short m_downloadEnd = 0;   // 100 stored, -2 refused or lost
    std::chrono::steady_clock::time_point m_lastProgress;
    int m_exitStatus = 0;
    UpdateProgress m_progress;
};
