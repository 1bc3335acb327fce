#pragma once
// The state of Serialmark's main dialog as the station leaves it: the status, connection, cycle-time and last
// serial lines, the elapsed-time counters, and the busy state (Engrave reads "Cancel" and the other controls
// are disabled while a job runs). The dialog shows it after every action; the station and its engraving run
// write it.

#include <string>

namespace serialmark {

struct StationView {
    std::string status;
    std::string connection;
    std::string cycleTime;
    std::string lastSerial;
    std::string lapseA;
    std::string lapseB;
    bool busy = false;
    bool engraveEnabled = true;
    std::string engraveLabel = "&Engrave";

    // The status line: a blank, then the text.
    void SetStatus(const std::string& text) { status = " " + text; }
    void SetBusy(bool on)
    {
        busy = on;
        engraveLabel = on ? "Cancel" : "&Engrave";
        if (!on) {
            engraveEnabled = true;
        }
    }
    // The elapsed-time counters of both spindles as the settings hold them.
    void ShowLapseTimes();
};

}  // namespace serialmark
