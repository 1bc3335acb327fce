#pragma once
// The host window's surroundings for tests against the simulated machine: a tray shell that keeps the tip,
// plain icon resources, a timer that never fires, and the control's events forwarded to the host window and
// the host stream parser.

#include "CHostStreamParser.h"
#include "CWorkHostDlg.h"
#include "IComtrellEvents.h"

#include <string>

struct NullShell : ITrayShell {
    std::string tip;
    bool NotifyIcon(TrayOperation, const TrayIconRecord& record) override {
        tip = record.tip;
        return true;
    }
};
struct Icons : ITrayResources {
    std::string String(unsigned) const override { return {}; }
    TrayIconHandle Icon(unsigned id) const override { return id; }
};
struct NoTimer : IHostTimer {
    void Start(unsigned, unsigned) override {}
    void Stop(unsigned) override {}
};

class HostSink : public IComtrellEvents {
public:
    CHostStreamParser* parser = nullptr;
    CWorkHostDlg* dlg = nullptr;
    void DataReceived(short flags, long count) override { dlg->Guarded([&] { parser->OnDataReceived(flags, count); }); }
    void MachineReset() override {
        dlg->Guarded([&] { dlg->OnMachineReset(); });
        dlg->Guarded([&] { parser->OnLinkBack(); });
    }
    void LinkLost(const std::string& reason, bool transferCutOff) override {
        dlg->Guarded([&] {
            dlg->OnLinkLost(reason, transferCutOff);
            parser->OnLinkLost(transferCutOff);
        });
    }
    void HostResult(short result, const std::string& reason) override { dlg->OnHostResult(result, reason); }
    void SleepRequest() override { dlg->OnSleepRequest(); }
    void WakeupRequest() override { dlg->OnWakeupRequest(); }
};
