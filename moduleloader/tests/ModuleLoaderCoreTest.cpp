// The module updater's core against the real Comtrell and Datavell controls and the simulated RQ machine on
// loopback TCP, in a temporary current folder: connecting, the identity display, the update in its modes and
// its failures, and the single download.

#include "ModuleLoaderCore.h"

#include "ComtrellTestRig.h"
#include "DatavellControl.h"
#include "FileBytes.h"
#include "ToolRun.h"

#include <ScriptedPrompt.h>
#include <SqliteConnection.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

// The registry key where the fixture stores the sample file as this connection's DBIFile. The "no
// DBI file" case empties that value.
constexpr const char* kConnectionKey = "Control Panel\\Motionpanel\\Connections\\0001";

// Keeps what the core shows instead of drawing it, so tests can check the connection box, the
// progress texts, the windows shown and the button states.
class RecordingView : public IModuleLoaderView {
public:
    std::vector<std::string> connectionTexts;
    std::vector<std::string> progressTexts;
    int progressShown = 0;
    int completeShown = 0;
    bool closed = false;
    bool buttonsEnabled = true;   // Update and Select Connection
    bool exitEnabled = true;

    // The text the box shows now, which is the last one set, or "" before any.
    std::string Connection() const { return connectionTexts.empty() ? "" : connectionTexts.back(); }

    void SetConnectionText(const std::string& text) override { connectionTexts.push_back(text); }
    void SetBusyPointer(bool) override {}
    void EnableButtons(bool updateAndConnection, bool exit) override {
        buttonsEnabled = updateAndConnection;
        exitEnabled = exit;
        if (onButtons) onButtons();
    }
    // Called after each EnableButtons with the new state already stored. A test can use it to
    // record every state the core passes through.
    std::function<void()> onButtons;
    void DisplayChanged() override {}
    void ShowProgressWindow() override { ++progressShown; }
    void HideProgressWindow() override {}
    void SetProgressText(const std::string& text) override { progressTexts.push_back(text); }
    void ShowProgressBar(bool) override {}
    void SetProgressValue(int) override {}
    void ShowCompleteWindow() override { ++completeShown; }
    void CloseMainWindow() override { closed = true; }
};

// The machine's modules as "NAME VERSION", in its order.
std::vector<std::string> ModuleTable(ComtrellTestRig& rig) {
    // The list is built inside With and returned as With's result.
    return rig.simulator.With([](sim::RqMachine& m) {
        std::vector<std::string> table;
        for (const sim::RqModule& module : m.Firmware().Modules()) table.push_back(module.name + " " + module.version);
        return table;
    });
}

// The simulated machine starts with a module IO that the sample file lacks; an update would erase it, so the
// update's cases start from a machine that holds only modules the file has.
void HoldOnlyTheFilesModules(sim::RqMachine& machine) { machine.Firmware().EraseModule("IO"); }

// A simulated machine and a core of a case's own, for cases that change the machine or the file: the core
// listens to its machine's control, with the waits the case gives.
struct OwnMachine {
    // AddressPort is pointed at this rig's simulator, and the control's events go to this core.
    explicit OwnMachine(const ModuleLoaderCore::Timings& timings) : rig({true, 0, 0}) {
        platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort",
                              rig.simulator.Port());
        rig.control.SetEventSink(&core);
        core.SetTimings(timings);
        core.SetErrorStream(errors);
        rig.simulator.With(HoldOnlyTheFilesModules);
    }
    ~OwnMachine() {
        // The observer may capture a case's locals, so it is cleared before they go. The control's
        // events go back to the rig's own sink.
        rig.simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });
        rig.control.SetEventSink(&rig.sink);
    }
    OwnMachine(const OwnMachine&) = delete;
    OwnMachine& operator=(const OwnMachine&) = delete;

    // Declared before the core, so the core, which holds the rig's control and pump, is built
    // after the rig and destroyed before it.
    ComtrellTestRig rig;
    platform::ScriptedPrompt prompt;
    RecordingView view;
    DatavellControl datavell;
    std::ostringstream errors;
    ModuleLoaderCore core{rig.control, rig.control, datavell, prompt, rig.pump, view};
};

class ModuleLoaderCoreTest : public ::testing::Test {
protected:
    ModuleLoaderCoreTest() : rig({true, 0, 0}) {
        rig.control.SetEventSink(&core);
        rig.simulator.With([&](sim::RqMachine& m) {
            // Short reboot and firmware-write delays keep a full update quick.
            m.Firmware().SetRebootDelay(50ms);
            m.Firmware().SetFirmwareWriteTime(50ms);
            // Each step the machine takes is recorded, as Observe describes, for SawAnything and
            // Seen.
            m.SetObserver([this, &m](const std::string& what) { Observe(m, what); });
            HoldOnlyTheFilesModules(m);
        });
        platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort",
                              rig.simulator.Port());
        platform::RegSetString(platform::HKEY_CURRENT_USER, kConnectionKey, "DBIFile", dbi);
        // The third value is the pause between two modules, as the impatient-user test below
        // relies on.
        core.SetTimings({5s, 30s, 10ms});
        core.SetErrorStream(errors);
        m_oldFolder = std::filesystem::current_path();
        // The core writes MU_IN.TXT and MU_OUT.TXT into the current folder, which the tests look
        // for in rig.home. The previous folder is put back by the destructor.
        std::filesystem::current_path(rig.home.Path());
    }
    ~ModuleLoaderCoreTest() override {
        rig.simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });
        std::filesystem::current_path(m_oldFolder);
    }

    using ModuleList = std::vector<std::tuple<std::string, int, std::string, std::size_t>>;
    // Each entry is a name, number, version and byte count. MakeDbi fills a module's bytes with
    // 'a' + number, so FIRMWARE holds 'b', PARAMS 'c', MOTION 'd' and TOOLS 'h'. MOTION's 40000
    // bytes span several 4096-byte pages, which DamageOverflowPointer relies on.
    static inline const ModuleList kSampleModules = {
        {"FIRMWARE", 1, "3.10", 6000}, {"PARAMS", 2, "1.01", 700}, {"MOTION", 3, "2.11", 40000}, {"TOOLS", 7, "1.0", 300}};

    std::string MakeDbi(const std::string& name, const std::string& family, const ModuleList& modules = kSampleModules) {
        std::string path = rig.home / name;
        std::vector<std::string> argv = {DBITOOL_PROGRAM, "create", path, "--family", family};
        for (const auto& [module, number, version, size] : modules) {
            // Each module's bytes go to NAME.bin in the home folder, and dbitool takes them as
            // NAME:NUMBER:VERSION:FILE.
            std::string file = rig.home / (module + ".bin");
            WriteBytes(file, std::string(size, static_cast<char>('a' + number)));
            argv.push_back(module + ":" + std::to_string(number) + ":" + version + ":" + file);
        }
        EXPECT_EQ(RunTool(argv).exitCode, 0);
        return path;
    }

    // What the machine did, as its observer saw it; runs with the machine locked.
    void Observe(sim::RqMachine& machine, const std::string& what) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counts every EOT byte received so far. Tagging each step with that count shows how many
        // EOTs came before it.
        std::size_t eots = static_cast<std::size_t>(std::count(machine.ReceivedText().begin(), machine.ReceivedText().end(), '\x04'));
        m_seen.push_back(what + " [eot " + std::to_string(eots) + "]");
        // A case's hook to change the machine while the update runs. Like Observe, it runs under
        // the machine's lock.
        if (onObserve) onObserve(machine, what);
    }
    std::vector<std::string> Seen() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    bool SawAnything(const std::string& prefix) {
        auto seen = Seen();
        // A prefix test: rfind at position 0 matches only at the start.
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }

    void ConnectByAddress() {
        core.Form_Load({"/IP", "127.0.0.1", "/DBI", dbi});
        ASSERT_TRUE(rig.PumpUntil([&] { return core.Grid().Cell(1, 1) != "???"; }));
    }

    ComtrellTestRig rig;
    DatavellControl datavell;
    platform::ScriptedPrompt prompt;
    RecordingView view;
    std::ostringstream errors;
    ModuleLoaderCore core{rig.control, rig.control, datavell, prompt, rig.pump, view};
    // Member initialisers run before the constructor body and in declaration order, so the file is
    // made after `rig`, whose home folder it uses. It also exists before the body stores its path
    // as DBIFile.
    std::string dbi = MakeDbi("rq32 sample.dbi", "RQ32");
    std::function<void(sim::RqMachine&, const std::string&)> onObserve;
    const std::vector<std::string> fileTable = {"FIRMWARE 3.10", "PARAMS 1.01", "MOTION 2.11", "TOOLS 1.0"};

private:
    std::filesystem::path m_oldFolder;
    std::mutex m_mutex;
    std::vector<std::string> m_seen;
};

TEST_F(ModuleLoaderCoreTest, ConnectingByAddressShowsTheFileAndThenTheMachine) {
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().PutModule({"IO", 4, "1.05", "io"}); });
    ConnectByAddress();
    EXPECT_EQ(view.Connection(), "127.0.0.1");
    EXPECT_TRUE(rig.control.IsConnected());
    std::vector<ModuleGrid::Row> rows;
    for (std::size_t r = 0; r < core.Grid().RowCount(); ++r) rows.push_back(core.Grid().RowAt(r));
    EXPECT_EQ(rows, (std::vector<ModuleGrid::Row>{{"", "Machine Tool", "Local Disk"},
                                                   {"FAMILY CODE", "RQ32", "RQ32"},
                                                   {"FIRMWARE", "3.09", "3.10"},
                                                   {"PARAMS (2)", "1.00", "1.01"},
                                                   {"MOTION (3)", "2.10", "2.11"},
                                                   {"TOOLS (7)", "???", "1.0"},
                                                   {"IO (4)", "1.05", "???"}}));
    EXPECT_FALSE(core.Grid().FamilyRowMarked());
    std::vector<std::string> roots;
    for (const auto& node : core.Tree().Nodes()) roots.push_back(node.text);
    EXPECT_NE(std::find(roots.begin(), roots.end(), "FEATURES"), roots.end());
    // This is MEMORY code 2 in the identity reply.
    EXPECT_NE(std::find(roots.begin(), roots.end(), "MEMORY 4MB"), roots.end());
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(ModuleLoaderCoreTest, AMachineOfAnotherFamilyMarksRowOne) {
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().SetFamily("RQ16"); });
    core.Form_Load({"/IP", "127.0.0.1", "/DBI", dbi});
    ASSERT_TRUE(rig.PumpUntil([&] { return core.Grid().FamilyRowMarked(); }));
    // After the family row is marked, it also becomes the current row.
    EXPECT_EQ(core.Grid().CurrentRow(), 1u);
}

struct ConnectCase {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> tokens;
    std::string message;       // "" for none
    std::string connection;    // the box at the end
};

TEST_F(ModuleLoaderCoreTest, ConnectionsThatCannotBeUsedEndNotConnected) {
    std::string notDbi = rig.home / "notes.dbi";
    WriteBytes(notDbi, "not a database");
    // Binding port 0 gets a free port, and closing it leaves a port with no listener, so
    // connecting there is refused.
    platform::TcpListener closed;
    ASSERT_TRUE(closed.Listen("127.0.0.1", 0));
    unsigned short closedPort = closed.Port();
    closed.Close();
    // Returns an arrange step that makes the chooser answer with `name`.
    auto chooser = [this](const std::string& name) {
        return [this, name] { rig.control.SetConnectionChooser([name] { return name; }); };
    };
    const std::vector<ConnectCase> cases = {
        {"no DBI file for the connection",
         [&] {
             platform::RegSetString(platform::HKEY_CURRENT_USER, kConnectionKey, "DBIFile", "");
             chooser("Net Machine")();
         },
         {},
         "You do not have a DBI file associated with this connection.  Please go to the Machine Tool applet in your "
         "Windows Control Panel and edit the properties for this connection.",
         "(Not Connected)"},
        {"a file that is no DBI file", chooser("Net Machine"), {"/DBI", notDbi},
         "The DBI file " + notDbi +
             " is either not a valid DBI file or it is of an older version than can be used with this utility",
         "(Not Connected)"},
        {"a refused connect",
         [&] {
             platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort", closedPort);
         },
         {"/IP", "127.0.0.1"}, "", "*error*"},
    };
    for (const ConnectCase& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedPrompt casePrompt;
        RecordingView caseView;
        DatavellControl caseDatavell;
        // Each case gets its own core, view and prompt. The control's events go to it, and both
        // the sink and DBIFile are restored at the end of the case.
        ModuleLoaderCore caseCore(rig.control, rig.control, caseDatavell, casePrompt, rig.pump, caseView);
        rig.control.SetEventSink(&caseCore);
        c.arrange();
        caseCore.Form_Load(c.tokens);
        // Without /IP, the connection is made through the Select Connection button and its
        // chooser.
        if (c.tokens.empty() || c.tokens[0] != "/IP") caseCore.btnSelectConnection_Click();
        EXPECT_EQ(casePrompt.ShownTexts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        // The box then shows the control's own error text, so only what it must not be is checked.
        if (c.connection == "*error*") {
            EXPECT_NE(caseView.Connection(), "Attempting to establish connection...");
            EXPECT_FALSE(caseView.Connection().empty());
            EXPECT_NE(caseView.Connection(), "(Not Connected)");
        } else {
            EXPECT_EQ(caseView.Connection(), c.connection);
        }
        EXPECT_FALSE(rig.control.IsConnected());
        // Only the three fixed rows remain: headings, FAMILY CODE and FIRMWARE. No module of the
        // file is listed.
        EXPECT_EQ(caseCore.Grid().RowCount(), 3u);
        rig.control.SetEventSink(&core);
        platform::RegSetString(platform::HKEY_CURRENT_USER, kConnectionKey, "DBIFile", dbi);
    }
}

TEST_F(ModuleLoaderCoreTest, AChooserThatIsCancelledLeavesTheWindowAsItWas) {
    rig.control.SetConnectionChooser([] { return std::string("Net Machine"); });
    core.btnSelectConnection_Click();
    ASSERT_TRUE(rig.PumpUntil([&] { return core.Grid().Cell(1, 1) == "RQ32"; }));
    EXPECT_EQ(view.Connection(), "Net Machine");
    auto texts = view.connectionTexts.size();
    // An empty name is what a cancelled chooser returns.
    rig.control.SetConnectionChooser([] { return std::string(); });
    core.btnSelectConnection_Click();
    EXPECT_EQ(view.connectionTexts.size(), texts);
    EXPECT_TRUE(rig.control.IsConnected());
    EXPECT_EQ(core.Grid().Cell(1, 1), "RQ32");
}

TEST_F(ModuleLoaderCoreTest, ASilentUpdateLeavesTheFilesVersionsAndEndsTheProgramWithoutWindows) {
    core.Form_Load({"/IP", "127.0.0.1", "/DBI", dbi, "/Silent", "yes"});   // in any letter case
    EXPECT_TRUE(prompt.ShownTexts().empty()) << prompt.ShownTexts().front();
    EXPECT_EQ(ModuleTable(rig), fileTable);
    EXPECT_EQ(view.progressShown, 0);
    EXPECT_EQ(view.completeShown, 0);
    EXPECT_TRUE(view.closed);
    // Form_Unload returns the program's exit status, which is 0 after a finished update.
    EXPECT_EQ(core.Form_Unload(), 0);
    // A silent update leaves the machine without the final normal reboot.
    EXPECT_FALSE(SawAnything("reboot: normal"));
    EXPECT_TRUE(std::filesystem::exists(rig.home / "MU_IN.TXT"));
    EXPECT_NE(ReadBytes(rig.home / "MU_OUT.TXT").find("format_params\r"), std::string::npos);
    EXPECT_EQ(view.Connection(), "(Not Connected)");
    EXPECT_EQ(core.Grid().RowCount(), 3u);
}

TEST_F(ModuleLoaderCoreTest, AnUpdateWithWindowsRebootsAtTheEndAndSendsEotOnlyAfterOrdinaryModules) {
    core.Form_Load({"/IP", "127.0.0.1", "/DBI", dbi, "/Silent", "No"});
    EXPECT_TRUE(prompt.ShownTexts().empty()) << prompt.ShownTexts().front();
    EXPECT_EQ(ModuleTable(rig), fileTable);
    EXPECT_GT(view.progressShown, 0);
    EXPECT_EQ(view.completeShown, 1);
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(core.Form_Unload(), 0);
    // The final reboot reaches the machine asynchronously, as the update lets go of it, so it is
    // waited for.
    ASSERT_TRUE(rig.simulator.WaitUntil([&](const sim::RqMachine&) { return SawAnything("reboot: normal"); }, 5s));
    auto texts = view.progressTexts;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Downloading Module MOTION (3)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Formatting params..."), texts.end());
    // An EOT follows each ordinary module before the next one begins; none follows FIRMWARE or PARAMS.
    std::vector<std::string> stores;
    for (const std::string& s : Seen())
        if (s.rfind("module begins", 0) == 0 || s.rfind("ack", 0) == 0) stores.push_back(s);
    // The counts are cumulative. MOTION begins after 0 EOTs, TOOLS after 1 and the acknowledgement
    // after 2, so one EOT followed MOTION and one followed TOOLS.
    EXPECT_EQ(stores, (std::vector<std::string>{"module begins: FIRMWARE [eot 0]", "module begins: PARAMS [eot 0]",
                                                 "module begins: PARAMS [eot 0]", "module begins: MOTION [eot 0]",
                                                 "module begins: TOOLS [eot 1]", "ack [eot 2]"}));
}

TEST_F(ModuleLoaderCoreTest, WithoutAConnectionNothingIsDownloaded) {
    core.btnUpdate_Click();
    core.MENU_DOWNLOAD_MODULE_Click();
    EXPECT_EQ(prompt.ShownTexts(), (std::vector<std::string>{ModuleLoaderCore::kSelectConnectionFirst,
                                                              ModuleLoaderCore::kSelectConnectionFirst}));
}

TEST_F(ModuleLoaderCoreTest, CancelInTheConfirmationTouchesNothing) {
    ConnectByAddress();
    // The scripted answer is used for the update's confirmation.
    prompt.Script(IDCANCEL);
    core.btnUpdate_Click();
    EXPECT_EQ(prompt.ShownTexts().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(rig.home / "MU_IN.TXT"));
    EXPECT_FALSE(SawAnything("reboot"));
    EXPECT_EQ(core.Grid().Cell(1, 1), "RQ32");
    EXPECT_TRUE(rig.control.IsConnected());
}

TEST_F(ModuleLoaderCoreTest, TheContextMenuDownloadsTheModuleOfTheRow) {
    ConnectByAddress();
    // A call with false, and a call on row 0, the headings, open no menu. Row 4 follows the layout
    // of the first test: headings, FAMILY CODE, FIRMWARE, PARAMS, then MOTION.
    EXPECT_FALSE(core.gridModules_MouseUp(false, 4, 0));
    EXPECT_FALSE(core.gridModules_MouseUp(true, 0, 1));
    ASSERT_TRUE(core.gridModules_MouseUp(true, 4, 2));   // MOTION (3)
    prompt.Script(IDNO);
    core.MENU_DOWNLOAD_MODULE_Click();
    EXPECT_FALSE(SawAnything("module begins"));
    prompt.Script(IDYES);
    core.MENU_DOWNLOAD_MODULE_Click();
    EXPECT_EQ(prompt.ShownTexts(), (std::vector<std::string>{"Are you sure you want to download module MOTION (3) now?",
                                                              "Are you sure you want to download module MOTION (3) now?"}));
    EXPECT_EQ(view.progressTexts.back(), "Downloading Module MOTION (3)");
    EXPECT_TRUE(SawAnything("module stored: MOTION 3 2.11"));
    // A single download leaves no MU_IN.TXT, unlike the full update.
    EXPECT_FALSE(std::filesystem::exists(rig.home / "MU_IN.TXT"));
    // The chosen module is cleared once the download ends.
    EXPECT_EQ(core.CurrentModule(), "");
    EXPECT_TRUE(view.buttonsEnabled);
}

TEST_F(ModuleLoaderCoreTest, TheContextMenuRefusesAMachineOfAnotherFamily) {
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().SetFamily("RQ16"); });
    ConnectByAddress();
    ASSERT_TRUE(core.gridModules_MouseUp(true, 4, 0));
    core.MENU_DOWNLOAD_MODULE_Click();
    ASSERT_EQ(prompt.ShownTexts().size(), 2u);
    EXPECT_NE(prompt.ShownTexts()[1].find("RQ16"), std::string::npos);
    EXPECT_NE(prompt.ShownTexts()[1].find("RQ32"), std::string::npos);
    EXPECT_FALSE(SawAnything("module begins"));
}

struct FailureCase {
    const char* what;
    std::function<void(sim::RqMachine&)> arrange;
    std::function<void(sim::RqMachine&, const std::string&)> onObserve;
    // Only a prefix is compared, since some messages go on past it.
    std::string message;   // the start of the message
    bool connected;
    bool machineUnchanged;
};

TEST_F(ModuleLoaderCoreTest, FailedUpdatesSayWhereTheyStoppedAndEndWithStatusOne) {
    auto nothing = [](sim::RqMachine&) {};
    // The fault is set when MOTION begins, after FIRMWARE and PARAMS are already stored, so those
    // two cases leave the machine changed and the link closed.
    auto atMotion = [](std::function<void(sim::RqFirmware::Faults&)> fault) {
        return [fault](sim::RqMachine& m, const std::string& what) {
            if (what == "module begins: MOTION") fault(m.Firmware().FaultSettings());
        };
    };
    const std::vector<FailureCase> cases = {
        {"no prompt after the NOINIT reboot",
         [](sim::RqMachine& m) { m.Firmware().FaultSettings().noPromptAfterNoInit = true; }, {},
         "ERROR: could not reboot controller to NOINIT level. Nothing was stored", true, true},
        {"firmware refused", [](sim::RqMachine& m) { m.Firmware().FaultSettings().refuseEveryStore = true; }, {},
         "ERROR: Could not store firmware", true, true},
        {"a module refused after the formats", nothing,
         atMotion([](sim::RqFirmware::Faults& f) { f.refuseEveryStore = true; }),
         "ERROR: Could not store module MOTION. The Machine Tool now holds the new FIRMWARE 3.10 and PARAMS 1.01; MOTION "
         "was erased. Run the update again before using it.",
         false, false},
        {"a download that stalls", nothing,
         atMotion([](sim::RqFirmware::Faults& f) { f.stopAcknowledgingAfter = 1000; }),
         "ERROR: Could not store module MOTION. The Machine Tool now holds the new FIRMWARE 3.10 and PARAMS 1.01; MOTION "
         "was erased. Run the update again before using it.",
         false, false},
        {"another family", [](sim::RqMachine& m) { m.Firmware().SetFamily("RQ16"); }, {},
         "ERROR: The DBI file holds modules of the family RQ32, but the Machine Tool is of the family RQ16", true, true},
        {"no identity reply", [](sim::RqMachine& m) { m.Firmware().FaultSettings().noIdentityReply = true; }, {},
         "ERROR: The Machine Tool at 127.0.0.1 does not answer: it has not replied to the question for its identity, "
         "so the modules of family RQ32 cannot be checked against it.",
         true, true},
        {"a silent machine", [](sim::RqMachine& m) { m.SetSilent(true); }, {},
         "ERROR: The Machine Tool at 127.0.0.1 does not answer: it has not replied to the question for its identity, "
         "so the modules of family RQ32 cannot be checked against it.",
         true, true},
        {"a reply without the family", [](sim::RqMachine& m) { m.Firmware().FaultSettings().noFamilyInReply = true; },
         {}, "ERROR: The Machine Tool at 127.0.0.1 has not reported its family code, so the modules of family RQ32",
         true, true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Shorter timings make the waits of the stalling and silent cases end quickly.
        OwnMachine own({1500ms, 2s, 10ms});
        own.rig.simulator.With([&](sim::RqMachine& m) {
            m.Firmware().SetRebootDelay(50ms);
            m.Firmware().SetFirmwareWriteTime(50ms);
            c.arrange(m);
            // The observer holds `c` by reference. It is cleared below, before the loop moves on.
            if (c.onObserve) m.SetObserver([&c, &m](const std::string& what) { c.onObserve(m, what); });
        });
        const std::vector<std::string> before = ModuleTable(own.rig);
        own.core.Form_Load({"/IP", "127.0.0.1", "/DBI", dbi, "/Silent", "Yes"});

        // Nobody watches a quiet run: the message goes to the error stream, and the program ends.
        EXPECT_TRUE(own.prompt.ShownTexts().empty());
        EXPECT_EQ(own.errors.str().rfind("ModuleLoader: " + c.message, 0), 0u) << own.errors.str();
        EXPECT_EQ(own.rig.control.IsConnected(), c.connected);
        EXPECT_EQ(own.view.Connection(), c.connected ? "127.0.0.1" : "(Not Connected)");
        EXPECT_TRUE(own.view.closed);
        EXPECT_TRUE(own.view.buttonsEnabled);
        own.rig.simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });
        EXPECT_EQ(ModuleTable(own.rig) == before, c.machineUnchanged);
        EXPECT_EQ(own.core.Form_Unload(), 1);
    }
}

// The link is cut at a step of the update: the message says which modules the machine holds new, which old and
// which were erased, and that the update must be run again; the grid shows the machine as it is read again; the
// program ends with status 1 whenever the machine did not acknowledge the end of the update.
TEST_F(ModuleLoaderCoreTest, AnUpdateCutOffSaysWhatTheMachineHoldsAndReadsItAgain) {
    struct Case {
        const char* what;
        std::string cutAt;   // what the machine saw last
        int occurrence;      // of that
        std::string message;
        std::vector<std::string> table;   // the machine's modules afterwards
    };
    const std::vector<std::string> before = {"FIRMWARE 3.09", "PARAMS 1.00", "MOTION 2.10"};
    const std::vector<Case> cases = {
        {"right after the first reboot", "reboot: NOINIT", 1,
         "ERROR: The connection to the Machine Tool was lost after it was asked to reboot to NOINIT level. Nothing "
         "was stored: the Machine Tool still holds its old modules (FIRMWARE 3.09, PARAMS 1.00 and MOTION 2.10). Run "
         "the update again to update it.",
         before},
        {"after the firmware was stored", "reboot: NOINIT", 2,
         "ERROR: The connection to the Machine Tool was lost after it was asked to reboot to NOINIT level. The Machine "
         "Tool now holds the new FIRMWARE 3.10, and still the old PARAMS 1.00 and MOTION 2.10. Run the update again "
         "before using it.",
         {"FIRMWARE 3.10", "PARAMS 1.00", "MOTION 2.10"}},
        {"after the last module", "module stored: TOOLS", 1,
         "The Machine Tool now holds the new FIRMWARE 3.10, PARAMS 1.01, MOTION 2.11 and TOOLS 1.0. Run the update "
         "again before using it.",
         fileTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnMachine own({1500ms, 2s, 10ms});
        int seen = 0;
        auto* simulator = &own.rig.simulator;
        own.rig.simulator.With([&](sim::RqMachine& m) {
            m.Firmware().SetRebootDelay(50ms);
            m.Firmware().SetFirmwareWriteTime(50ms);
            m.SetObserver([&, simulator](const std::string& what) {
                // Counts the steps that start with cutAt and drops the link at the chosen
                // occurrence. "reboot: NOINIT" comes once before FIRMWARE and once after it is
                // stored.
                if (what.rfind(c.cutAt, 0) == 0 && ++seen == c.occurrence) simulator->DropConnection();
            });
        });
        platform::RegSetString(platform::HKEY_CURRENT_USER, kConnectionKey, "DBIFile", dbi);
        own.core.Form_Load({"/IP", "127.0.0.1", "/DBI", dbi, "/Silent", "No"});
        ASSERT_FALSE(own.prompt.ShownTexts().empty());
        const std::string message = own.prompt.ShownTexts().back();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        own.rig.simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });
        EXPECT_EQ(ModuleTable(own.rig), c.table);
        // Read again: the firmware row shows what the machine now holds.
        const std::string firmware = c.table.front().substr(9);
        EXPECT_TRUE(own.rig.PumpUntil([&] {
            return own.core.Grid().Cell(ModuleGrid::kFirmwareRow, ModuleGrid::kMachineColumn) == firmware;
        })) << own.core.Grid().Cell(ModuleGrid::kFirmwareRow, ModuleGrid::kMachineColumn);
        EXPECT_EQ(own.core.Form_Unload(), 1);
    }
}

// An update started from the window, however it ends (finished, failed, cut off), leaves Update, Select
// Connection and Exit enabled: the window can be closed and used again.
TEST_F(ModuleLoaderCoreTest, EveryEndOfAnUpdateFromTheWindowLeavesItsButtonsEnabled) {
    struct Case {
        const char* what;
        std::function<void(sim::RqMachine&, const std::string&, sim::RqMachineSimulator&)> onObserve;
        bool finished;
    };
    const std::vector<Case> cases = {
        {"finished", {}, true},
        {"failed: a module refused",
         [](sim::RqMachine& m, const std::string& what, sim::RqMachineSimulator&) {
             if (what == "module begins: MOTION") m.Firmware().FaultSettings().refuseEveryStore = true;
         },
         false},
        {"cut off after the last module",
         [](sim::RqMachine&, const std::string& what, sim::RqMachineSimulator& simulator) {
             if (what.rfind("module stored: TOOLS", 0) == 0) simulator.DropConnection();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnMachine own({1500ms, 2s, 10ms});
        auto* simulator = &own.rig.simulator;
        own.rig.simulator.With([&](sim::RqMachine& m) {
            m.Firmware().SetRebootDelay(50ms);
            m.Firmware().SetFirmwareWriteTime(50ms);
            if (c.onObserve)
                m.SetObserver([&c, &m, simulator](const std::string& what) { c.onObserve(m, what, *simulator); });
        });
        // Without /Silent, the load only connects. The update starts from the button below, after
        // the scripted OK answers its confirmation.
        own.core.Form_Load({"/IP", "127.0.0.1", "/DBI", dbi});
        ASSERT_TRUE(own.rig.PumpUntil([&] { return own.core.Grid().Cell(1, 1) != "???"; }));
        own.prompt.Script(IDOK);   // the confirmation
        own.core.btnUpdate_Click();
        own.rig.simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });
        // The complete window shows only when the update finishes. The program's status is 0 then
        // and 1 otherwise.
        EXPECT_EQ(own.view.completeShown, c.finished ? 1 : 0);
        EXPECT_FALSE(own.view.closed);
        EXPECT_TRUE(own.view.buttonsEnabled);
        EXPECT_TRUE(own.view.exitEnabled);
        EXPECT_EQ(own.core.Form_Unload(), c.finished ? 0 : 1);
    }
}

// The nested loop of the window while the user presses keys: every 150 ms, as the update's waits process the
// window's events, the user's action runs (Alt+U, a click on Select Connection, the grid's download item).
class ImpatientUser final : public platform::IMessagePump {
public:
    explicit ImpatientUser(platform::IMessagePump& pump) : m_pump(pump) {}
    std::function<void()> press;

    void PumpFor(std::chrono::milliseconds limit) override {
        m_pump.PumpFor(limit);
        // m_next starts at the clock's epoch, so the first call presses at once and later calls
        // press at most every 150 ms.
        if (!press || m_pressing || std::chrono::steady_clock::now() < m_next) return;
        m_next = std::chrono::steady_clock::now() + 150ms;
        // One press at a time: the user's hand, not the program, starts each.
        m_pressing = true;
        press();
        m_pressing = false;
    }

private:
    platform::IMessagePump& m_pump;
    std::chrono::steady_clock::time_point m_next{};
    bool m_pressing = false;
};

// From the update's first step to its end, Update and Select Connection stay disabled (also between modules, when
// the buttons of the original came back for a moment), and nothing the user does in its waits starts a second
// update, a new connection or a single download inside it: the machine is rebooted, formatted and stored once,
// and the update ends complete. For each of the user's actions, pressed whether or not the buttons show enabled.
TEST_F(ModuleLoaderCoreTest, ASecondUpdateNeverStartsInsideTheFirst) {
    const struct {
        const char* what;
        std::function<void(ModuleLoaderCore&)> press;
    } actions[] = {
        {"Update", [](ModuleLoaderCore& core) { core.btnUpdate_Click(); }},
        {"Select Connection", [](ModuleLoaderCore& core) { core.btnSelectConnection_Click(); }},
        {"Download this module",
         [](ModuleLoaderCore& core) {
             if (core.gridModules_MouseUp(true, 4, 0)) core.MENU_DOWNLOAD_MODULE_Click();
         }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.what);
        OwnMachine own({5s, 30s, 450ms});
        ImpatientUser user(own.rig.pump);
        // This core pumps through the impatient user and gets the control's events in place of
        // OwnMachine's core.
        ModuleLoaderCore core{own.rig.control, own.rig.control, own.datavell, own.prompt, user, own.view};
        own.rig.control.SetEventSink(&core);
        core.SetTimings({5s, 30s, 450ms});   // several presses in each pause between two modules
        std::vector<std::string> seen;
        std::mutex seenMutex;
        own.rig.simulator.With([&](sim::RqMachine& m) {
            m.Firmware().SetRebootDelay(50ms);
            m.Firmware().SetFirmwareWriteTime(50ms);
            m.SetObserver([&](const std::string& what) {
                std::lock_guard<std::mutex> lock(seenMutex);
                seen.push_back(what);
            });
        });
        core.Form_Load({"/IP", "127.0.0.1", "/DBI", dbi});
        ASSERT_TRUE(own.rig.PumpUntil([&] { return core.Grid().Cell(1, 1) != "???"; }));
        // Every question the user's presses could raise is answered with OK or Yes.
        bool updating = false;
        std::vector<bool> states;   // Update and Select Connection, as the update set them
        own.view.onButtons = [&] {
            // Only states set during the update are kept, not those from connecting.
            if (updating) states.push_back(own.view.buttonsEnabled);
        };
        user.press = [&] { action.press(core); };
        updating = true;
        core.btnUpdate_Click();
        updating = false;
        user.press = {};
        // Events that come after the update reach OwnMachine's core instead.
        own.rig.control.SetEventSink(&own.core);
        // The final reboot reaches the machine as the update lets go of it.
        EXPECT_TRUE(own.rig.simulator.WaitUntil(
            [&](const sim::RqMachine&) {
                std::lock_guard<std::mutex> lock(seenMutex);
                return std::find(seen.begin(), seen.end(), "reboot: normal") != seen.end();
            },
            10s));
        own.rig.simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });

        // Disabled once, enabled once at the end: never enabled in between.
        const auto firstDisabled = std::find(states.begin(), states.end(), false);
        // base() turns the reverse iterator into the position just past the last false. States
        // {false,false,true} give the range [0,2) with no true and pass, while
        // {false,true,false,true} give [0,3) with one true and fail.
        const auto lastDisabled = std::find(states.rbegin(), states.rend(), false).base();
        EXPECT_NE(firstDisabled, states.end());
        EXPECT_EQ(std::count(firstDisabled, lastDisabled, true), 0);
        EXPECT_TRUE(!states.empty() && states.back());
        EXPECT_TRUE(own.view.buttonsEnabled);
        EXPECT_EQ(own.view.completeShown, 1);
        EXPECT_EQ(core.Form_Unload(), 0);
        EXPECT_EQ(ModuleTable(own.rig), fileTable);
        std::vector<std::string> steps;
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            for (const std::string& what : seen)
                if (what.rfind("reboot", 0) == 0 || what.rfind("format", 0) == 0 || what.rfind("module begins", 0) == 0 ||
                    what == "ack")
                    steps.push_back(what);
        }
        // Each step appears once, so no press started a second update, connection or download.
        // PARAMS begins twice here, as in the update with windows.
        EXPECT_EQ(steps, (std::vector<std::string>{"reboot: NOINIT", "module begins: FIRMWARE", "reboot: NOINIT",
                                                    "format_files", "format_params", "module begins: PARAMS",
                                                    "module begins: PARAMS", "module begins: MOTION",
                                                    "module begins: TOOLS", "ack", "reboot: normal"}));
        // The update's own confirmation was the only question: nothing else was started.
        EXPECT_EQ(own.prompt.ShownTexts().size(), 1u);
    }
}

// A single download that fails erased nothing else: the message says so.
TEST_F(ModuleLoaderCoreTest, AFailedSingleDownloadSaysThatNothingElseChanged) {
    ConnectByAddress();
    // The fixture's hook refuses every store once MOTION begins.
    onObserve = [](sim::RqMachine& m, const std::string& what) {
        if (what == "module begins: MOTION") m.Firmware().FaultSettings().refuseEveryStore = true;
    };
    ASSERT_TRUE(core.gridModules_MouseUp(true, 4, 0));   // MOTION (3)
    prompt.Script(IDYES);
    core.MENU_DOWNLOAD_MODULE_Click();
    ASSERT_EQ(prompt.ShownTexts().size(), 2u);
    EXPECT_EQ(prompt.ShownTexts()[1],
              "ERROR: Could not store module MOTION. Nothing else on the Machine Tool was changed, but its MOTION may "
              "now be incomplete: download it again before using the Machine Tool.");
}

}  // namespace

namespace {

// Points the first overflow page of the module whose bytes are all `fill` (the pages of a module's data after
// its first part: a next-page number, then data) at another page: the page numbered `target`, or, with
// `targetFill`, the first overflow page of the module filled with that.
void DamageOverflowPointer(const std::string& path, char fill, std::uint32_t target, char targetFill = 0) {
    // The DBI file is an SQLite database with 4096-byte pages. An overflow page starts with a
    // 4-byte next-page number, followed by data.
    constexpr std::size_t kPage = 4096;
    std::string bytes = ReadBytes(path);
    auto firstPageOf = [&](char c) -> std::size_t {
        // Page index 0 is the database header page and is skipped. The bound keeps each 200-byte
        // view inside the file, and index 0 serves as "not found".
        for (std::size_t page = 1; (page + 1) * kPage <= bytes.size(); ++page) {
            std::string_view body(bytes.data() + page * kPage + 4, 200);
            if (body.find_first_not_of(c) == std::string_view::npos) return page;
        }
        return 0;
    };
    std::size_t page = firstPageOf(fill);
    ASSERT_NE(page, 0u);
    if (targetFill) {
        std::size_t other = firstPageOf(targetFill);
        ASSERT_NE(other, 0u);
        target = static_cast<std::uint32_t>(other + 1);   // page numbers count from 1
    }
    // The number is written big-endian, as SQLite stores it: 0x00FFFFF0 becomes the bytes 00 FF FF
    // F0.
    for (int i = 0; i < 4; ++i) bytes[page * kPage + i] = static_cast<char>(target >> (24 - 8 * i));
    WriteBytes(path, bytes);
}

// A module that cannot be read whole refuses the whole file before the machine sees anything of the update, as
// does a file whose family is no longer the one the machine was compared with. The file was sound when the
// connection opened it and was damaged or replaced afterwards (a file opened damaged is refused at the
// connection already).
TEST_F(ModuleLoaderCoreTest, ADamagedModuleRefusesTheFileBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> damage;
        std::string refusal;   // what the message says after the file's name
    };
    const std::vector<Case> cases = {
        {"a next-page number past the end of the file",
         [](const std::string& path) { DamageOverflowPointer(path, 'd', 0x00FFFFF0u); }, "module MOTION: "},
        {"a next-page number into another module's data",
         [](const std::string& path) { DamageOverflowPointer(path, 'd', 0, 'b'); }, "module MOTION: "},
        {"a file of another family in its place", [this](const std::string&) { MakeDbi("damaged.dbi", "RQ16"); },
         "its family code changed from RQ32 to RQ16 since it was opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh sound file, so an earlier case's damage does not carry
        // over.
        std::string damaged = MakeDbi("damaged.dbi", "RQ32");
        OwnMachine own({5s, 2s, 10ms});
        std::mutex seenMutex;
        std::vector<std::string> seen;
        own.rig.simulator.With([&](sim::RqMachine& m) {
            m.SetObserver([&](const std::string& what) {
                std::lock_guard<std::mutex> lock(seenMutex);
                seen.push_back(what);
            });
        });
        own.core.Form_Load({"/IP", "127.0.0.1", "/DBI", damaged});
        // The file is damaged only after the connection has read it, so the refusal must come from
        // the update's own check.
        ASSERT_TRUE(own.rig.PumpUntil([&] { return own.core.Grid().Cell(1, 1) == "RQ32"; }));
        c.damage(damaged);
        own.prompt.Script(IDOK);
        own.core.btnUpdate_Click();

        auto messages = own.prompt.ShownTexts();
        // The first message is the confirmation and the second the refusal.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].rfind("ERROR: The DBI file " + damaged + " cannot be used: " + c.refusal, 0), 0u)
            << messages[1];
        EXPECT_NE(messages[1].find("Nothing was sent to the Machine Tool."), std::string::npos);
        EXPECT_TRUE(own.rig.control.IsConnected());
        EXPECT_EQ(own.core.Form_Unload(), 1);
        EXPECT_FALSE(std::filesystem::exists(rig.home / "MU_IN.TXT"));
        own.rig.simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });
        std::lock_guard<std::mutex> lock(seenMutex);
        for (const std::string& what : seen) {
            EXPECT_EQ(what.find("reboot"), std::string::npos) << what;
            EXPECT_EQ(what.find("module"), std::string::npos) << what;
            EXPECT_EQ(what.find("format"), std::string::npos) << what;
        }
    }
}

// The file changes after the check, once the update has begun (another program writes it): the machine gets
// the modules as they were read and checked, never what the file holds now.
TEST_F(ModuleLoaderCoreTest, AFileChangedAfterTheCheckSendsOnlyWhatWasChecked) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
    };
    const std::vector<Case> cases = {
        {"MOTION's bytes rewritten in place",
         [](const std::string& path) {
             std::string bytes = ReadBytes(path);
             const std::string run(64, 'd');
             for (std::size_t at = bytes.find(run); at != std::string::npos; at = bytes.find(run, at))
                 std::fill_n(bytes.begin() + static_cast<long>(at), run.size(), 'z');
             WriteBytes(path, bytes);
         }},
        {"MOTION's data damaged", [](const std::string& path) { DamageOverflowPointer(path, 'd', 0x00FFFFF0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changing = MakeDbi("changing.dbi", "RQ32");
        OwnMachine own({5s, 5s, 10ms});
        bool changed = false;
        own.rig.simulator.With([&](sim::RqMachine& m) {
            m.Firmware().SetRebootDelay(50ms);
            m.Firmware().SetFirmwareWriteTime(50ms);
            // The update's first word to the machine comes after the check.
            m.SetObserver([&](const std::string& what) {
                // The first NOINIT reboot is the update's first step on the machine, so the file
                // changes only after it was read and checked.
                if (!changed && what == "reboot: NOINIT") {
                    changed = true;
                    c.change(changing);
                }
            });
        });
        own.core.Form_Load({"/IP", "127.0.0.1", "/DBI", changing, "/Silent", "Yes"});

        EXPECT_TRUE(changed);
        EXPECT_TRUE(own.prompt.ShownTexts().empty()) << own.prompt.ShownTexts().front();
        EXPECT_EQ(own.core.Form_Unload(), 0);
        EXPECT_EQ(ModuleTable(own.rig), fileTable);
        const std::string motion = own.rig.simulator.With([](sim::RqMachine& m) {
            for (const sim::RqModule& module : m.Firmware().Modules())
                if (module.name == "MOTION") return module.data;
            return std::string();
        });
        EXPECT_EQ(motion.size(), 40000u);
        // All 40000 bytes still read 'd', the bytes as checked before the change.
        EXPECT_EQ(std::count(motion.begin(), motion.end(), 'd'), 40000) << "the bytes that were checked";
    }
}

// Flips one bit of the first place where `from` stands in the file, which then reads `to`: a name in the module
// list damaged in place, which leaves the file's structure sound.
void FlipNameBit(const std::string& path, const std::string& from, const std::string& to) {
    std::string bytes = ReadBytes(path);
    std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    // The name must stand once only, so the flip hits the module list entry and nothing else.
    ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << from << " stands twice";
    for (std::size_t i = 0; i < from.size(); ++i) {
        // Each character may change by one bit at most: 'S' 0x53 to 'R' 0x52, 'E' 0x45 to 'D'
        // 0x44, 'N' 0x4E to 'O' 0x4F.
        ASSERT_EQ(__builtin_popcount(static_cast<unsigned char>(from[i] ^ to[i])) <= 1, true);
        bytes[at + i] = to[i];
    }
    WriteBytes(path, bytes);
}

// Opens the file as an SQLite database and runs one statement, here against its MODULE table with
// Name and Data columns.
void RunSql(const std::string& path, const std::string& sql) { platform::SqliteConnection(path).Execute(sql); }

// A file whose list is not what the update stores is refused with what is wrong, before the first reboot: the
// machine sees no reboot, no store and no format, and keeps its modules.
TEST_F(ModuleLoaderCoreTest, AModuleListThatIsNotWhatTheUpdateStoresIsRefusedBeforeAnythingIsSent) {
    using ModuleList = ModuleLoaderCoreTest::ModuleList;
    // MOTION appears twice, with different versions and sizes.
    const ModuleList motionTwice = {{"FIRMWARE", 1, "3.10", 6000}, {"PARAMS", 2, "1.01", 700},
                                    {"MOTION", 3, "2.11", 4000},   {"TOOLS", 7, "1.0", 300},
                                    {"MOTION", 3, "2.12", 5000}};
    struct Case {
        const char* what;
        ModuleList modules;
        std::function<void(const std::string& path)> damage;
        std::string fault;   // what the message says after "cannot be used: "
    };
    const std::vector<Case> cases = {
        {"PARAMS renamed by one bit", kSampleModules, [](const std::string& p) { FlipNameBit(p, "PARAMS", "PARAMR"); },
         "it holds no module PARAMS, which the update stores"},
        {"no PARAMS row", kSampleModules, [](const std::string& p) { RunSql(p, "DELETE FROM MODULE WHERE Name = 'PARAMS'"); },
         "it holds no module PARAMS, which the update stores"},
        {"FIRMWARE renamed by one bit", kSampleModules,
         [](const std::string& p) { FlipNameBit(p, "FIRMWARE", "FIRMWARD"); },
         "it holds no module FIRMWARE, which the update stores"},
        {"no FIRMWARE row", kSampleModules,
         [](const std::string& p) { RunSql(p, "DELETE FROM MODULE WHERE Name = 'FIRMWARE'"); },
         "it holds no module FIRMWARE, which the update stores"},
        {"a module of the machine renamed", kSampleModules, [](const std::string& p) { FlipNameBit(p, "MOTION", "MOTIOO"); },
         "it holds no module MOTION, which the Machine Tool has and the update would erase"},
        {"a module of no bytes", kSampleModules,
         [](const std::string& p) { RunSql(p, "UPDATE MODULE SET Data = zeroblob(0) WHERE Name = 'TOOLS'"); },
         "module TOOLS holds no bytes"},
        {"a module whose bytes are NULL", kSampleModules,
         [](const std::string& p) { RunSql(p, "UPDATE MODULE SET Data = NULL WHERE Name = 'MOTION'"); },
         "module MOTION holds no bytes"},
        {"a module listed twice", motionTwice, [](const std::string&) {}, "module MOTION is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = MakeDbi("list.dbi", "RQ32", c.modules);
        c.damage(damaged);
        OwnMachine own({5s, 2s, 10ms});
        std::mutex seenMutex;
        std::vector<std::string> seen;
        own.rig.simulator.With([&](sim::RqMachine& m) {
            m.SetObserver([&](const std::string& what) {
                std::lock_guard<std::mutex> lock(seenMutex);
                seen.push_back(what);
            });
        });
        const std::vector<std::string> before = ModuleTable(own.rig);
        own.core.Form_Load({"/IP", "127.0.0.1", "/DBI", damaged});
        // The connection accepts these files. The faults come out only when the update checks the
        // list.
        ASSERT_TRUE(own.rig.PumpUntil([&] { return own.core.Grid().Cell(1, 1) == "RQ32"; }));
        own.prompt.Script(IDOK);
        own.core.btnUpdate_Click();

        auto messages = own.prompt.ShownTexts();
        ASSERT_EQ(messages.size(), 2u);
        // The message is compared whole, including its two-space join before the closing sentence.
        EXPECT_EQ(messages[1], "ERROR: The DBI file " + damaged + " cannot be used: " + c.fault +
                                   ".  Nothing was sent to the Machine Tool.");
        EXPECT_TRUE(own.rig.control.IsConnected());
        EXPECT_EQ(own.core.Form_Unload(), 1);
        EXPECT_FALSE(std::filesystem::exists(rig.home / "MU_IN.TXT"));
        own.rig.simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });
        EXPECT_EQ(ModuleTable(own.rig), before);
        std::lock_guard<std::mutex> lock(seenMutex);
        for (const std::string& what : seen) {
            EXPECT_EQ(what.find("reboot"), std::string::npos) << what;
            EXPECT_EQ(what.find("module"), std::string::npos) << what;
            EXPECT_EQ(what.find("format"), std::string::npos) << what;
        }
    }
}

// The single download stores one module and erases nothing, so it asks only that the list be sound and hold
// the module: one listed twice would send the first row while the grid shows the second.
TEST_F(ModuleLoaderCoreTest, TheContextMenuRefusesAModuleListedTwiceOrNotInTheFile) {
    // IO is on the machine only, so its row exists while the file holds no IO.
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().PutModule({"IO", 4, "1.05", "io"}); });
    struct Case {
        const char* what;
        ModuleList modules;
        std::string row;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"listed twice",
         {{"FIRMWARE", 1, "3.10", 600}, {"MOTION", 3, "2.11", 400}, {"MOTION", 3, "2.12", 500}},
         "MOTION (3)", "module MOTION is listed twice"},
        {"only on the machine", kSampleModules, "IO (4)", "it holds no module IO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedPrompt casePrompt;
        RecordingView caseView;
        DatavellControl caseDatavell;
        ModuleLoaderCore caseCore(rig.control, rig.control, caseDatavell, casePrompt, rig.pump, caseView);
        rig.control.SetEventSink(&caseCore);
        std::string file = MakeDbi("menu.dbi", "RQ32", c.modules);
        caseCore.Form_Load({"/IP", "127.0.0.1", "/DBI", file});
        // Waits until the row exists and the family has been read, since the row's index is needed
        // for the click.
        ASSERT_TRUE(rig.PumpUntil([&] { return caseCore.Grid().FindRow(c.row).has_value() &&
                                               caseCore.Grid().Cell(1, 1) == "RQ32"; }));
        ASSERT_TRUE(caseCore.gridModules_MouseUp(true, static_cast<int>(*caseCore.Grid().FindRow(c.row)), 0));
        casePrompt.Script(IDYES);
        caseCore.MENU_DOWNLOAD_MODULE_Click();
        auto messages = casePrompt.ShownTexts();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1], "ERROR: The DBI file " + file + " cannot be used: " + c.fault +
                                   ".  Nothing was sent to the Machine Tool.");
        rig.control.SetEventSink(&core);
    }
    EXPECT_FALSE(SawAnything("module begins"));
}

// /Silent Yes runs unattended: on every path that updates nothing it says why on the error stream, never in a
// box that would hold it, and ends the program with status 1.
TEST_F(ModuleLoaderCoreTest, AQuietRunThatUpdatesNothingEndsWithStatusOne) {
    std::string notDbi = rig.home / "notes.dbi";
    WriteBytes(notDbi, "not a database");
    std::string renamed = MakeDbi("renamed.dbi", "RQ32");
    FlipNameBit(renamed, "MOTION", "MOTIOO");
    platform::TcpListener closed;
    ASSERT_TRUE(closed.Listen("127.0.0.1", 0));
    unsigned short closedPort = closed.Port();
    closed.Close();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> tokens;
        std::string message;   // the start of what the error stream says
    };
    // With /Silent Yes, the load itself runs the update, so each failure shows up during
    // Form_Load.
    const std::vector<Case> cases = {
        {"no connection asked for", [] {}, {"/Silent", "Yes"}, ModuleLoaderCore::kSelectConnectionFirst},
        {"the machine unreachable",
         [&] {
             platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort", closedPort);
         },
         {"/IP", "127.0.0.1", "/DBI", dbi, "/Silent", "Yes"},
         "The Machine Tool at 127.0.0.1 cannot be reached: Could not connect to 127.0.0.1:" + std::to_string(closedPort)},
        {"the file refused at the connection", [] {}, {"/IP", "127.0.0.1", "/DBI", notDbi, "/Silent", "Yes"},
         "The DBI file " + notDbi + " is either not a valid DBI file"},
        {"the file missing", [] {}, {"/IP", "127.0.0.1", "/DBI", rig.home / "gone.dbi", "/Silent", "Yes"},
         "The DBI file " + (rig.home / "gone.dbi") + " cannot be opened: it is missing"},
        {"a module list the update cannot store", [] {}, {"/IP", "127.0.0.1", "/DBI", renamed, "/Silent", "Yes"},
         "ERROR: The DBI file " + renamed + " cannot be used: it holds no module MOTION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedPrompt casePrompt;
        RecordingView caseView;
        DatavellControl caseDatavell;
        std::ostringstream caseErrors;
        ModuleLoaderCore caseCore(rig.control, rig.control, caseDatavell, casePrompt, rig.pump, caseView);
        caseCore.SetErrorStream(caseErrors);
        caseCore.SetTimings({5s, 2s, 10ms});
        rig.control.SetEventSink(&caseCore);
        c.arrange();
        caseCore.Form_Load(c.tokens);

        EXPECT_TRUE(casePrompt.Shown().empty());
        EXPECT_EQ(caseErrors.str().rfind(std::string("ModuleLoader: ") + c.message, 0), 0u) << caseErrors.str();
        // One message that says what failed; none after it that would point elsewhere.
        const std::string said = caseErrors.str();
        // One newline means exactly one message line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(caseView.closed);
        EXPECT_EQ(caseCore.Form_Unload(), 1);
        rig.control.SetEventSink(&core);
        // Restores the simulator's port for the next case and for the fixture's core.
        platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort",
                              rig.simulator.Port());
    }
    EXPECT_FALSE(SawAnything("reboot"));
    EXPECT_FALSE(SawAnything("module"));
    EXPECT_FALSE(SawAnything("format"));
}

// A start-up connection by address that fails is told once, by what failed: the machine that cannot be reached
// named by its address, or the DBI file; the update that /Silent No asks for then adds no second message.
TEST_F(ModuleLoaderCoreTest, AFailedStartUpConnectionIsToldOnceByWhatFailed) {
    platform::TcpListener closed;
    ASSERT_TRUE(closed.Listen("127.0.0.1", 0));
    const unsigned short closedPort = closed.Port();
    closed.Close();
    const std::string missing = rig.home / "gone.dbi";
    struct Case {
        const char* what;
        unsigned short port;
        std::string file;
        std::string message;   // the start of the one box
    };
    const std::vector<Case> cases = {
        {"the machine does not answer", closedPort, dbi,
         "The Machine Tool at 127.0.0.1 cannot be reached: Could not connect to 127.0.0.1:" + std::to_string(closedPort) +
             ": Connection refused.  " + ModuleLoaderCore::kSelectConnectionFirst},
        {"the DBI file is missing", rig.simulator.Port(), missing,
         "The DBI file " + missing + " cannot be opened: it is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedPrompt casePrompt;
        RecordingView caseView;
        DatavellControl caseDatavell;
        ModuleLoaderCore caseCore(rig.control, rig.control, caseDatavell, casePrompt, rig.pump, caseView);
        rig.control.SetEventSink(&caseCore);
        platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort", c.port);
        caseCore.Form_Load({"/IP", "127.0.0.1", "/DBI", c.file, "/Silent", "No"});
        ASSERT_EQ(casePrompt.ShownTexts().size(), 1u) << ::testing::PrintToString(casePrompt.ShownTexts());
        EXPECT_EQ(casePrompt.ShownTexts().front().rfind(c.message, 0), 0u) << casePrompt.ShownTexts().front();
        EXPECT_EQ(caseCore.Form_Unload(), 1);
        rig.control.SetEventSink(&core);
    }
    platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort", rig.simulator.Port());
    EXPECT_FALSE(SawAnything("reboot"));
}

}  // namespace
