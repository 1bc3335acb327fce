// serialmark_engrave_once DATA_DIR JOB DEVICE: a test-only program that engraves one run of the job against the
// controller at DEVICE (the default connection of the registry in CNCSUITE_HOME, its port resolved to DEVICE),
// as the main dialog would, without a window. It prints "engraving NUMBER" when the part's stream begins (its
// rows are committed by then) and "ended STATUS" when the run is over; message boxes go to standard error. The
// crash tests kill it at points of the run.

#include "SerialmarkStation.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

class ErrorStreamPrompt final : public platform::IPrompt {
public:
    int MessageBox(const std::string& text, const std::string&, unsigned style) override
    {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return (style & 0xF) == platform::MB_YESNO ? platform::IDYES : platform::IDOK;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: serialmark_engrave_once DATA_DIR JOB DEVICE\n");
        return 2;
    }
    const std::string device = argv[3];
    ErrorStreamPrompt prompt;
    bool timerRunning = false;
    bool announced = false;
    std::unique_ptr<serialmark::SerialmarkStation> station;

    serialmark::StationSeams seams;
    seams.prompt = &prompt;
    seams.statusTimer = [&](bool start) { timerRunning = start; };
    seams.pumpOne = [&] {
        if (!announced && station->View().status == " Engraving Job...") {
            announced = true;
            std::printf("engraving %s\n", station->FirstSerial().c_str());
            std::fflush(stdout);
        }
    };
    seams.link.resolvePort = [&](const std::string&) { return device; };
    const serialmark::StationSetup setup{argv[1], "7", "CRASH", "", false, ""};
    station = std::make_unique<serialmark::SerialmarkStation>(std::move(seams), setup);
    station->LoadJobList();
    station->SelectJob(argv[2]);
    station->SetDualSpindle(false);
    station->OnEngrave();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (station->Running() && timerRunning && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        station->OnTimer();
    }
    std::printf("ended %s\n", station->View().status.c_str());
    std::fflush(stdout);
    return station->Running() ? 1 : 0;
}
