#include "ModuleLoaderCore.h"

#include "ModuleLoaderCommandLine.h"
#include "UpdateFileCheck.h"

#include <Cp1252Text.h>

#include <algorithm>
#include <exception>
#include <iostream>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kRebooting = "Rebooting controller...";
constexpr short kPrompt = '>';
constexpr short kFirmwareWritten = ':';
constexpr short kAcknowledge = 0x06;

std::string ModuleName(const std::string& text) {
    std::size_t blank = text.find(' ');
    return (blank == std::string::npos || blank == 0) ? text : text.substr(0, blank);
}

// Why Datavell refused the file at the connection, by its answer.
std::string DbiRefusal(const std::string& file, long result) {
    switch (result) {
    case IDatavell::kTooOld:
        return "The DBI file " + file + " is of an older version than can be used with this utility";
    case IDatavell::kUnreadable:
        return "The DBI file " + file +
               " is damaged: its pages are not whole or not sound (the file was cut, padded or overwritten).  "
               "Copy it again from its source";
    case IDatavell::kLocked:
        return "The DBI file " + file +
               " is locked by another program that is writing it.  Select the connection again once that "
               "program is done";
    case IDatavell::kCannotOpen:
        return "The DBI file " + file + " cannot be opened: it is missing or may not be read";
    default:
        return "The DBI file " + file +
               " is either not a valid DBI file or it is of an older version than can be used with this utility";
    }
}

std::string StoreFailed(const std::string& name) { return "ERROR: Could not store module " + name + "."; }

// A single download erases nothing: only the module sent may be left incomplete.
std::string SingleDownloadFailed(const std::string& name) {
    return StoreFailed(name) + " Nothing else on the Machine Tool was changed, but its " + name +
           " may now be incomplete: download it again before using the Machine Tool.";
}

// Marks the machine as being worked on for a handler's run, whichever way it ends; Release ends it sooner.
class WorkOnMachine {
public:
    explicit WorkOnMachine(bool& flag) : m_flag(flag) { m_flag = true; }
    ~WorkOnMachine() { m_flag = false; }
    WorkOnMachine(const WorkOnMachine&) = delete;
    WorkOnMachine& operator=(const WorkOnMachine&) = delete;
    void Release() { m_flag = false; }

private:
    bool& m_flag;
};

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace

ModuleLoaderCore::ModuleLoaderCore(IComtrell& comtrell, IComtrellFirmware& firmware, IDatavell& datavell,
                                   platform::IPrompt& prompt, platform::IMessagePump& pump, IModuleLoaderView& view)
    : m_comtrell(comtrell),
      m_firmware(firmware),
      m_datavell(datavell),
      m_prompt(prompt),
      m_pump(pump),
      m_view(view),
      m_errors(&std::cerr) {}

std::string ModuleLoaderCore::Caption(unsigned major, unsigned minor, unsigned revision) {
    return std::string(kProgramName) + " - v" + std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(revision);
}

void ModuleLoaderCore::Message(const std::string& text) {
    // Nobody watches a /Silent Yes run: a box would hold it for ever, so its messages go to the error stream.
    if (m_bQuiet) {
        *m_errors << kProgramName << ": " << text << std::endl;
        return;
    }
    m_prompt.MessageBox(text, kProgramName, platform::MB_OK);
}

// ---- Start-up and connection ----

void ModuleLoaderCore::Form_Load(const std::vector<std::string>& tokens) {
    ResetModuleDisplay();
    std::string dbi = moduleloader::GetSwitchValue(tokens, "/DBI");
    if (!dbi.empty()) m_sDBIFile = dbi;
    // Yes and No in any letter case: a script's "/Silent yes" must not leave a window waiting for nobody.
    const std::string value = moduleloader::GetSwitchValue(tokens, "/Silent");
    const std::string silent = EqualsNoCase1252(value, "Yes") ? "Yes" : EqualsNoCase1252(value, "No") ? "No" : value;
    // Known before connecting: a refused connection is reported as the rest of a quiet run is.
    m_bQuiet = silent == "Yes";
    std::string address = moduleloader::GetSwitchValue(tokens, "/IP");
    if (!address.empty()) {
        m_sIPAddress = address;
        btnSelectConnection_Click();
    }
    m_bSkipConfirm = false;
    if (silent == "Yes" || silent == "No") {
        m_bSkipConfirm = true;
        m_bQuiet = silent == "Yes";
        // The connection's refusal said what was wrong: "select a connection" after it would mislead.
        if (!address.empty() && m_connectRefusalTold) return UpdateFailed();
        btnUpdate_Click();
    }
}

void ModuleLoaderCore::btnSelectConnection_Click() {
    // A new connection would pull the machine from under the update or download that waits for it.
    if (m_workingOnMachine) return;
    std::string name = m_sIPAddress;
    if (name.empty()) {
        try {
            name = m_comtrell.GetDefaultConnection();
        } catch (const std::exception&) {
            name.clear();
        }
    }
    if (name.empty()) return;

    m_connectFailure.clear();
    m_connectRefusalTold = false;
    m_machineName = MachineName(name);
    m_view.SetBusyPointer(true);
    try {
        m_comtrell.Disconnect();
        m_datavell.Close();
    } catch (const std::exception&) {
    }
    m_view.SetConnectionText("Attempting to establish connection...");
    ResetModuleDisplay();
    try {
        m_firmware.PrepareConnect(true);
        if (!m_sIPAddress.empty()) {
            m_firmware.SetAddress(m_sIPAddress);
            m_firmware.ConnectAddress();
        } else {
            m_comtrell.Connect(name);
        }
        m_comtrell.SetTimeout(20000);
        std::string file = m_sDBIFile;
        if (!file.empty())
            m_firmware.SetDbiFile(file);
        else
            file = m_firmware.GetDbiFile();
        std::string refusal;
        if (file.empty())
            refusal = "You do not have a DBI file associated with this connection.  Please go to the Machine Tool "
                      "applet in your Windows Control Panel and edit the properties for this connection.";
        else if (long opened = m_datavell.Open(file, 1.1); opened != IDatavell::kUsable)
            refusal = DbiRefusal(file, opened);
        if (!refusal.empty()) {
            Message(refusal);
            m_connectRefusalTold = true;
            m_comtrell.Disconnect();
            m_view.SetConnectionText(kNotConnected);
            m_view.SetBusyPointer(false);
            return;
        }
        m_sDBIFileInUse = file;
        LocalFill();
    } catch (const std::exception& failure) {
        try {
            m_datavell.Close();
            m_comtrell.Disconnect();
        } catch (const std::exception&) {
        }
        m_view.SetConnectionText(failure.what());
        m_connectFailure = MachineName(name) + " cannot be reached: " + failure.what() + ".";
        m_view.SetBusyPointer(false);
        return;
    }

    // From here a failing call leaves the machine's column at "???".
    try {
        m_comtrell.StartHostSession();
    } catch (const std::exception&) {
    }
    m_view.SetBusyPointer(true);
    m_view.SetConnectionText("Querying Machine Info...");
    QueryIdentity();
    m_view.SetConnectionText(name);
    m_view.SetBusyPointer(false);
}

// The machine as the user chose it: by its address (/IP) or by its connection's name.
std::string ModuleLoaderCore::MachineName(const std::string& connection) const {
    return m_sIPAddress.empty() ? "The Machine Tool of the connection " + connection
                                : "The Machine Tool at " + connection;
}

void ModuleLoaderCore::ResetModuleDisplay() {
    m_tree.Clear();
    m_grid.Reset();
    m_view.DisplayChanged();
}

void ModuleLoaderCore::LocalFill() {
    m_grid.SetCell(ModuleGrid::kFamilyRow, ModuleGrid::kLocalColumn, m_datavell.FamilyCode());
    m_datavell.SetTableName("MODULE");
    m_datavell.MoveFirst(0);
    while (m_datavell.IsEndOfTable() == 0) {
        std::string name = m_datavell.Name();
        if (name == "FIRMWARE")
            m_grid.SetCell(ModuleGrid::kFirmwareRow, ModuleGrid::kLocalColumn, m_datavell.Version());
        else
            m_grid.AppendRow({name + " (" + std::to_string(m_datavell.Number()) + ")", ModuleGrid::kMissing,
                              m_datavell.Version()});
        m_datavell.MoveNext();
    }
    m_view.DisplayChanged();
}

void ModuleLoaderCore::QueryIdentity() {
    m_reader.ClearReply();
    m_repliesSinceQuery = 0;
    try {
        m_comtrell.SendString("\r1 wchar MACHINE_INFO\r", 22);
    } catch (const std::exception&) {
    }
}

// No window events are processed here: the close runs inside the window's own close handler, and a pump
// there would run a second close request, or a click, in the middle of this one.
int ModuleLoaderCore::Form_Unload() {
    m_view.SetBusyPointer(true);
    try {
        m_comtrell.Disconnect();
    } catch (const std::exception&) {
    }
    m_view.SetBusyPointer(false);
    return m_exitStatus;
}

// ---- Events ----

void ModuleLoaderCore::Comtrell_DataArrived(short code, long) {
    if (code != 1) return;
    std::string text;
    long count = 0;
    try {
        count = m_firmware.ReadText(text, 100);
    } catch (const std::exception&) {
        return;
    }
    text.resize(static_cast<std::size_t>(std::clamp<long>(count, 0, static_cast<long>(text.size()))));
    int applied = m_reader.Feed(text, m_grid, m_tree);
    if (applied > 0) {
        m_repliesSinceQuery += applied;
        m_view.DisplayChanged();
    }
}

void ModuleLoaderCore::Comtrell_DownloadProgress(short code) {
    // A late word of a download that was given up is no news.
    if (!m_downloadRunning || m_sCurrentModule.empty()) return;
    m_lastProgress = Clock::now();
    if (code == -1) {
        if (m_bQuiet) return;
        m_view.ShowProgressWindow();
        m_view.ShowProgressBar(true);
        m_view.SetProgressValue(0);
        m_view.SetProgressText("Downloading Module " + m_sCurrentModule);
    } else if (code == 100) {
        std::string prefix = m_sCurrentModule.substr(0, 6);
        if (prefix != "FIRMWA" && prefix != "PARAMS") {
            try {
                m_comtrell.SendString("\x04", 1);
                m_comtrell.WaitForKey(kPrompt, 20);
            } catch (const std::exception&) {
            }
        }
        m_view.HideProgressWindow();
        m_downloadEnd = 100;
        m_sCurrentModule.clear();
    } else if (code == -2) {
        m_view.HideProgressWindow();
        m_downloadEnd = -2;
        m_sCurrentModule.clear();
    } else {
        m_view.SetProgressValue(code);
    }
}

// ---- Downloads ----

bool ModuleLoaderCore::DownloadModule(std::string text) {
    m_view.SetBusyPointer(true);
    DisableForm(true);
    m_sCurrentModule = text;
    text = ModuleName(text);
    m_downloadEnd = 0;
    bool started = false;
    // The first module of that name, as a DBI file is looked up by name.
    auto image = std::find_if(m_checkedModules.begin(), m_checkedModules.end(),
                              [&](const DbiModuleImage& module) { return module.module.name == text; });
    try {
        started = image != m_checkedModules.end() && m_firmware.StartModuleDownload(*image);
    } catch (const std::exception&) {
        m_sCurrentModule.clear();
        m_view.SetBusyPointer(false);
        DisableForm(false);
        throw;
    }
    if (started) {
        m_downloadRunning = true;
        m_lastProgress = Clock::now();
        while (!m_sCurrentModule.empty()) {
            if (Clock::now() - m_lastProgress > m_timings.stallLimit) {
                // The machine went silent: the download counts as lost.
                m_view.HideProgressWindow();
                m_downloadEnd = -2;
                m_sCurrentModule.clear();
                break;
            }
            m_pump.PumpFor(50ms);
        }
        m_downloadRunning = false;
    } else {
        m_sCurrentModule.clear();
    }
    m_view.SetBusyPointer(false);
    DisableForm(false);
    return started && m_downloadEnd == 100;
}

bool ModuleLoaderCore::gridModules_MouseUp(bool rightButton, int row, int column) {
    if (!rightButton || row < 1 || static_cast<std::size_t>(row) >= m_grid.RowCount() || column < 0 || column > 2)
        return false;
    m_grid.SetCurrentRow(static_cast<std::size_t>(row));
    return !m_grid.Cell(static_cast<std::size_t>(row), static_cast<std::size_t>(column)).empty();
}

// Without a connection: why the last attempt failed, naming the machine, before the request to select one.
std::string ModuleLoaderCore::NotConnected() const {
    return m_connectFailure.empty() ? std::string(kSelectConnectionFirst)
                                    : m_connectFailure + "  " + kSelectConnectionFirst + ".";
}

void ModuleLoaderCore::MENU_DOWNLOAD_MODULE_Click() {
    if (m_workingOnMachine) return;
    WorkOnMachine working(m_workingOnMachine);
    if (!m_comtrell.IsConnected()) {
        Message(NotConnected());
        return;
    }
    std::string text = m_grid.Cell(m_grid.CurrentRow(), 0);
    if (m_prompt.MessageBox("Are you sure you want to download module " + text + " now?", kProgramName,
                            platform::MB_YESNO) != platform::IDYES)
        return;
    if (!FamilyAllowsDownload(false) || !ReadModulesWhole() || !FileHolds(ModuleName(text))) {
        m_checkedModules.clear();
        return;
    }
    try {
        if (!DownloadModule(text)) Message(SingleDownloadFailed(ModuleName(text)));
    } catch (const std::exception& failure) {
        Message(failure.what());
    }
    m_checkedModules.clear();
    working.Release();
    DisableForm(false);
}

bool ModuleLoaderCore::FamilyAllowsDownload(bool waitForIdentity) {
    // Started by /Silent, the update may come while the identity reply is still on its way.
    if (waitForIdentity) PumpWhile([&] { return m_repliesSinceQuery == 0; }, m_timings.identityWait);
    const std::string& machine = m_grid.Cell(ModuleGrid::kFamilyRow, ModuleGrid::kMachineColumn);
    const std::string& file = m_grid.Cell(ModuleGrid::kFamilyRow, ModuleGrid::kLocalColumn);
    if (machine == ModuleGrid::kMissing) {
        // A machine that took the connection but never replied is silent, not one of an unknown family.
        const std::string why = m_repliesSinceQuery == 0
                                    ? " does not answer: it has not replied to the question for its identity"
                                    : " has not reported its family code";
        Message("ERROR: " + m_machineName + why + ", so the modules of family " + file +
                " cannot be checked against it.  Nothing was sent to the Machine Tool.");
        return false;
    }
    if (!EqualsNoCase1252(machine, file)) {
        Message("ERROR: The DBI file holds modules of the family " + file + ", but the Machine Tool is of the family " +
                machine + ".  Nothing was sent to the Machine Tool.");
        return false;
    }
    return true;
}

// The modules go to the machine one by one, after it was rebooted and its areas formatted: a module that
// cannot be read then leaves the machine with part of its modules. So every module is read whole first, and
// what was read and checked is what is sent. The family the machine was compared with is the file's as the
// connection read it: the modules read now must be of that family too.
bool ModuleLoaderCore::ReadModulesWhole() {
    std::string damage;
    m_checkedModules.clear();
    try {
        m_view.SetBusyPointer(true);
        damage = m_datavell.ReadModules(m_checkedModules);
    } catch (const std::exception& failure) {
        damage = failure.what();
    }
    m_view.SetBusyPointer(false);
    const std::string& family = m_grid.Cell(ModuleGrid::kFamilyRow, ModuleGrid::kLocalColumn);
    if (damage.empty() && !m_checkedModules.empty() && m_checkedModules.front().family != family)
        damage = "its family code changed from " + family + " to " + m_checkedModules.front().family +
                 " since it was opened";
    if (damage.empty()) damage = UpdateFileCheck::CheckList(m_checkedModules);
    if (damage.empty()) return true;
    RefuseFile(damage);
    return false;
}

void ModuleLoaderCore::RefuseFile(const std::string& fault) {
    m_checkedModules.clear();
    Message("ERROR: The DBI file " + m_sDBIFileInUse + " cannot be used: " + fault +
            ".  Nothing was sent to the Machine Tool.");
}

bool ModuleLoaderCore::FileHolds(const std::string& name) {
    bool held = std::any_of(m_checkedModules.begin(), m_checkedModules.end(),
                            [&](const DbiModuleImage& image) { return image.module.name == name; });
    if (!held) RefuseFile("it holds no module " + name);
    return held;
}

// The machine's modules as it reported them: the grid's module rows that have a version on the machine.
std::vector<std::string> ModuleLoaderCore::MachineModules() const {
    std::vector<std::string> names;
    for (std::size_t row = ModuleGrid::kFirstModuleRow; row < m_grid.RowCount(); ++row)
        if (m_grid.Cell(row, ModuleGrid::kMachineColumn) != ModuleGrid::kMissing)
            names.push_back(ModuleName(m_grid.Cell(row, 0)));
    return names;
}

void ModuleLoaderCore::PumpWhile(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    while (condition()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return;
        m_pump.PumpFor(std::min(left, std::chrono::milliseconds(50)));
    }
}

// ---- The update ----

void ModuleLoaderCore::btnUpdate_Click() {
    // One update at a time: a click or an Alt+U that the window takes while this update waits (for the identity,
    // a module, the pause between two) is not a second update run inside the first.
    if (m_workingOnMachine) return;
    WorkOnMachine working(m_workingOnMachine);
    if (!m_comtrell.IsConnected()) {
        Message(NotConnected());
        return UpdateFailed();
    }
    if (!m_bSkipConfirm &&
        m_prompt.MessageBox("This will update all modules on the Machine Tool from your local hard disk.  Are you sure?",
                            kProgramName, platform::MB_OKCANCEL) != platform::IDOK)
        return;
    if (!FamilyAllowsDownload(true) || !ReadModulesWhole()) return UpdateFailed();
    if (std::string fault = UpdateFileCheck::CheckUpdate(m_checkedModules, MachineModules()); !fault.empty()) {
        RefuseFile(fault);
        return UpdateFailed();
    }
    const Outcome outcome = RunUpdate();
    m_checkedModules.clear();
    // The update has ended: the window may connect and update again.
    working.Release();
    if (outcome != Outcome::Finished) {
        DisableForm(false);
        // A quiet run ends here; anyone watching sees the machine as it now stands.
        if (!m_bQuiet) ReadMachineAgain();
        return UpdateFailed();
    }
    FinishUpdate();
}

void ModuleLoaderCore::UpdateFailed() {
    m_exitStatus = 1;
    if (m_bQuiet) btnExit_Click();
}

ModuleLoaderCore::Outcome ModuleLoaderCore::RunUpdate() {
    m_progress = {};
    bool firmwareStored = false;
    auto stoppedClosed = [this](const std::string& message) {
        StopClosing(WithMachineState(message));
        return Outcome::StoppedClosed;
    };
    auto downloaded = [this](const std::string& text) {
        if (!DownloadModule(text)) return false;
        // PARAMS is stored once before the module rows and once more among them.
        const std::string name = ModuleName(text);
        if (std::find(m_progress.stored.begin(), m_progress.stored.end(), name) == m_progress.stored.end())
            m_progress.stored.push_back(name);
        return true;
    };
    try {
        m_view.SetBusyPointer(true);
        StartCaptures();

        StatusStep(kRebooting);
        m_firmware.Reboot(false);
        if (!m_comtrell.WaitForKey(kPrompt, 20))
            return StopKeepingConnection(WithMachineState(RebootFailed())), Outcome::StoppedConnected;
        if (!downloaded("FIRMWARE"))
            return StopKeepingConnection(WithMachineState("ERROR: Could not store firmware.")),
                   Outcome::StoppedConnected;
        firmwareStored = true;

        StatusStep("Updating Firmware...");
        m_comtrell.WaitForKey(kFirmwareWritten, 20);
        StatusStep(kRebooting);
        m_firmware.Reboot(false);
        if (!m_comtrell.WaitForKey(kPrompt, 20)) return stoppedClosed(RebootFailed());

        m_view.SetProgressText("Formatting files...");
        m_progress.files = Format::Sent;
        m_comtrell.SendString("format_files\r", 13);
        if (!m_comtrell.WaitForKey(kPrompt, 5)) return stoppedClosed("ERROR: Invalid or no response to format_files");
        m_progress.files = Format::Done;
        m_view.SetProgressText("Formatting params...");
        m_progress.params = Format::Sent;
        m_comtrell.SendString("format_params\r", 14);
        if (!m_comtrell.WaitForKey(kPrompt, 20)) return stoppedClosed("ERROR: Invalid or no response to format_params");
        m_progress.params = Format::Done;

        if (!downloaded("PARAMS")) return stoppedClosed(StoreFailed("PARAMS"));
        DisableForm(true);
        for (std::size_t row = ModuleGrid::kFirstModuleRow; row < m_grid.RowCount(); ++row) {
            m_view.SetBusyPointer(true);
            std::string text = m_grid.Cell(row, 0);
            // Every module the machine had was checked to be in the file: one that is not stored now is lost.
            if (!downloaded(text)) return stoppedClosed(StoreFailed(ModuleName(text)));
            PumpWhile([] { return true; }, m_timings.modulePause);
            DisableForm(true);
        }
        // Without the machine's acknowledgement nothing says that it took the update as a whole.
        m_comtrell.SendString("\rack\r", 5);
        if (!m_comtrell.WaitForKey(kAcknowledge, 2))
            return stoppedClosed("ERROR: The Machine Tool did not acknowledge the end of the update.");
        return Outcome::Finished;
    } catch (const std::exception& failure) {
        // A control that fails inside the update ends it as a failure of that step would.
        if (firmwareStored) return stoppedClosed(failure.what());
        StopKeepingConnection(WithMachineState(failure.what()));
        return Outcome::StoppedConnected;
    }
}

std::string ModuleLoaderCore::MachineHoldsAfterStop() const {
    auto version = [this](const std::string& name) {
        auto image = std::find_if(m_checkedModules.begin(), m_checkedModules.end(),
                                  [&](const DbiModuleImage& module) { return module.module.name == name; });
        return image == m_checkedModules.end() ? name : name + " " + image->module.version;
    };
    std::vector<std::string> stored;
    for (const std::string& name : m_progress.stored) stored.push_back(version(name));

    // The machine's modules as it reported them before the update.
    std::vector<std::pair<std::string, std::string>> before;
    if (const std::string& firmware = m_grid.Cell(ModuleGrid::kFirmwareRow, ModuleGrid::kMachineColumn);
        firmware != ModuleGrid::kMissing)
        before.emplace_back("FIRMWARE", firmware);
    for (std::size_t row = ModuleGrid::kFirstModuleRow; row < m_grid.RowCount(); ++row)
        if (const std::string& held = m_grid.Cell(row, ModuleGrid::kMachineColumn); held != ModuleGrid::kMissing)
            before.emplace_back(ModuleName(m_grid.Cell(row, 0)), held);

    std::vector<std::string> old, erased, perhapsErased;
    for (const auto& [name, held] : before) {
        if (std::find(m_progress.stored.begin(), m_progress.stored.end(), name) != m_progress.stored.end()) continue;
        const Format format = name == "FIRMWARE" ? Format::NotSent : name == "PARAMS" ? m_progress.params
                                                                                       : m_progress.files;
        if (format == Format::Done)
            erased.push_back(name);
        else if (format == Format::Sent)
            perhapsErased.push_back(name);
        else
            old.push_back(name + " " + held);
    }
    if (stored.empty() && erased.empty() && perhapsErased.empty())
        return "Nothing was stored: the Machine Tool still holds its old modules" +
               (old.empty() ? std::string() : " (" + Joined(old) + ")") + ". Run the update again to update it.";
    std::string text = "The Machine Tool now holds ";
    text += stored.empty() ? "none of the new modules" : "the new " + Joined(stored);
    if (!old.empty()) text += ", and still the old " + Joined(old);
    if (!erased.empty()) text += "; " + Joined(erased) + (erased.size() == 1 ? " was" : " were") + " erased";
    if (!perhapsErased.empty())
        text += "; " + Joined(perhapsErased) + " may have been erased";
    return text + ". Run the update again before using it.";
}

// No prompt came after a reboot to NOINIT level: the controller did not come back, or the link went while it
// rebooted, and then nobody knows whether it did.
std::string ModuleLoaderCore::RebootFailed() {
    return m_comtrell.IsConnected()
               ? "ERROR: could not reboot controller to NOINIT level."
               : "ERROR: The connection to the Machine Tool was lost after it was asked to reboot to NOINIT level.";
}

std::string ModuleLoaderCore::WithMachineState(const std::string& message) const {
    return message + " " + MachineHoldsAfterStop();
}

// After a stop the grid's machine column is no longer what the machine holds: the connection is made again
// and the machine read anew (a machine that cannot be reached leaves the column at "???").
void ModuleLoaderCore::ReadMachineAgain() { btnSelectConnection_Click(); }

void ModuleLoaderCore::StartCaptures() {
    m_comtrell.SetInputCapture("MU_IN.TXT");
    m_comtrell.SetOutputCapture("MU_OUT.TXT");
}

void ModuleLoaderCore::EndCaptures() {
    try {
        m_comtrell.SetInputCapture("");
        m_comtrell.SetOutputCapture("");
    } catch (const std::exception&) {
    }
}

void ModuleLoaderCore::StatusStep(const std::string& text) {
    DisableForm(true);
    if (m_bQuiet) return;
    m_view.ShowProgressWindow();
    m_view.SetProgressText(text);
    m_view.ShowProgressBar(false);
}

void ModuleLoaderCore::StopKeepingConnection(const std::string& message) {
    m_exitStatus = 1;
    EndCaptures();
    Message(message);
    m_view.HideProgressWindow();
    DisableForm(false);
    m_view.SetBusyPointer(false);
}

void ModuleLoaderCore::StopClosing(const std::string& message) {
    m_exitStatus = 1;
    Message(message);
    EndCaptures();
    try {
        m_comtrell.Disconnect();
    } catch (const std::exception&) {
    }
    m_view.SetConnectionText(kNotConnected);
    m_view.HideProgressWindow();
    DisableForm(false);
    m_view.SetBusyPointer(false);
}

void ModuleLoaderCore::FinishUpdate() {
    if (!m_bQuiet) {
        m_view.ShowProgressWindow();
        m_view.SetProgressText(kRebooting);
        m_view.ShowProgressBar(false);
        try {
            m_firmware.Reboot(true);
        } catch (const std::exception&) {
        }
    }
    EndCaptures();
    // The machine reboots or waits to be rebooted: the program holds no connection to it any more.
    try {
        m_comtrell.Disconnect();
    } catch (const std::exception&) {
    }
    m_exitStatus = 0;
    m_view.HideProgressWindow();
    m_view.SetConnectionText(kNotConnected);
    ResetModuleDisplay();
    // The window is usable again: Exit and the close box end the program, Select Connection connects anew.
    DisableForm(false);
    m_view.SetBusyPointer(false);
    if (!m_bQuiet) m_view.ShowCompleteWindow();
    if (m_bSkipConfirm) btnExit_Click();
}
