#pragma once
// The preview's command line: the switches E (editing allowed), F (fiducial mode), M (translation mode) and
// T (origin shift mode), and one job file, in any order. "-" starts a switch before any word, of which the first
// letter counts; "/" only before exactly E, F, M, T or "edit" (any case), since on Linux a leading "/" starts a
// path. A job file is opened only when it is the last parameter, and a switch never completes the command.

#include <string>
#include <vector>

struct PathScopeSwitches {
    bool editAllowed = false;
    bool fiducialMode = false;
    bool translationMode = false;
    bool originShiftMode = false;
};

class CPathScopeCommandLineInfo {
public:
    enum class ShellCommand { fileNew, fileOpen };

    void ParseParam(const std::string& parameter, bool last);
    // Every argument after the program's name.
    void Parse(const std::vector<std::string>& arguments);

    PathScopeSwitches switches;
    std::string fileName;  // the first plain parameter
    ShellCommand shellCommand = ShellCommand::fileNew;

private:
    void ParseSwitchLetter(char letter);
};
