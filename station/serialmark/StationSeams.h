#pragma once
// What Serialmark's station and its engraving run get from the program around them: the prompt, the message
// pump, the status timer, the clock, the preview window and the link's environment. The GUI gives its own;
// tests drive time and the timer through them.

#include "CControllerLink.h"

#include <IPrompt.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

namespace serialmark {

struct StationSeams {
    platform::IPrompt* prompt = nullptr;
    std::function<void()> pumpOne;                 // lets one waiting window message run
    std::function<void(bool start)> statusTimer;   // starts (true) or stops timer 105, period 500 ms
    std::function<std::tm()> localTime;            // none: the system's local time
    std::function<void(int milliseconds)> pause;   // none: sleep
    std::function<void(const std::string& program)> showPreview;   // the preview dialog, shown modally
    station::LinkEnvironment link;
    // While a part runs on the controller, how long it may leave the station's status questions unanswered
    // before it counts as lost (a TCP connection that closes, or a serial line that hangs up, counts at once).
    std::chrono::milliseconds controllerLostAfter{3000};
    std::string translatorProject = "TSQ.INI";
};

}  // namespace serialmark
