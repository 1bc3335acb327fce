#pragma once
// What the common message needs from the running console application. Called on the thread the
// console's dispatcher runs them on (the user-interface thread in the program).

#include <string>
#include <vector>

namespace ZEL {

struct ConsoleVersionInfo {
    std::string name;
    std::string version;
    std::string fileTime;
    std::string path;
};

class IConsoleInstance {
public:
    virtual ~IConsoleInstance() = default;

    // A second start handed its command line over; called after the sender has its answer.
    virtual void OnCommandLineFromInstance(const std::vector<std::string>& arguments, int showCommand) = 0;
    // Another program asks the console to close; the console closes only while its main window is hidden.
    virtual void OnCloseRequest() = 0;
    // False when the program file's status cannot be read.
    virtual bool GetVersionInfo(ConsoleVersionInfo& info) = 0;
};

}  // namespace ZEL
