#pragma once
// The two builds of the controller link. Serialmark's speaks serial and TCP/IP and has the status and ready
// checks; Motionpanel's speaks serial only, has the echo test and keeps a comm log, and answers a send on a
// closed link with 0 rather than -1. Each program links the build it uses and carries none of the other's
// operations.

namespace station {

struct SerialmarkBuild {
    static constexpr bool kTcp = true;
    static constexpr bool kEchoTest = false;
    static constexpr bool kCommLog = false;
    static constexpr int kSendWhileClosed = -1;
};

struct MotionpanelBuild {
    static constexpr bool kTcp = false;
    static constexpr bool kEchoTest = true;
    static constexpr bool kCommLog = true;
    static constexpr int kSendWhileClosed = 0;
};

}  // namespace station
