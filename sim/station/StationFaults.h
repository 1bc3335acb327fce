#pragma once
// Faults the simulated station controller can be told to show (each off by default).

#include <chrono>

namespace sim {

struct StationFaults {
    bool silent = false;                // receives and records, answers nothing
    bool echoTrailingCr = false;        // the echo of the test pattern is followed by a CR
    bool garbledEcho = false;           // one byte of the echo comes back wrong
    bool splitEndReport = false;        // 0x06 in one write, 'E' and the code in a later one
    bool answersInsideReport = false;   // status questions are answered at once, also between the writes of a
                                        // split end report (otherwise the answers queue behind its last write)
    bool blocksAroundEndReport = false; // out-of-band blocks (0xAD ... 0xAC) before and after the end report
    bool noEndReport = false;           // a job runs but never reports its end
    bool noSemicolon = false;           // no ';' to the ifmissing line of the tool-time query
    bool noHash = false;                // no '#' (and nothing else) to upload_tool_time
    bool noLineFeedAfterTime = false;   // the last tool time ends without its line feed
    std::chrono::milliseconds statusDelay{0};   // the status bytes go out this long after they are asked for
};

}  // namespace sim
