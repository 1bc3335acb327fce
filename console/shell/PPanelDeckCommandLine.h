#pragma once
// The console's command line: the framework's record (shell command, file name, printer, driver,
// port) plus the console's own "silent" flag.
//
// Arguments come as a vector, as the shell or another instance hands them over. On Linux a leading
// "/" also starts an absolute path, so an argument counts as a switch only when, after its "-" or
// "/", it is exactly one of the switch words below (any letter case); anything else is a parameter.

#include <string>
#include <vector>

namespace ZEL {

class PPanelDeckCommandLine {
public:
    // The framework's shell commands, with its numbers.
    enum ShellCommand {
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppUnregister = 5,
        FileNothing = -1,
    };

    // The arguments without the program name.
    void Parse(const std::vector<std::string>& args);
    // One parameter; a flag comes without its "-" or "/".
    void ParseParam(const std::string& param, bool isFlag, bool isLast);
    // Not when silent, and not for print, print-to or unregister.
    bool ShouldConnect() const;

    // The switch word of arg (lower case) when arg is one of the console's switches.
    static bool IsSwitch(const std::string& arg, std::string& word);

    ShellCommand GetShellCommand() const { return m_shellCommand; }
    void SetShellCommand(ShellCommand command) { m_shellCommand = command; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetPrinterName() const { return m_printerName; }
    const std::string& GetDriverName() const { return m_driverName; }
    const std::string& GetPortName() const { return m_portName; }
    bool IsSilent() const { return m_silent; }

private:
    void ParseFlag(const std::string& flag);
    void ParseNotFlag(const std::string& param);
    void ParseLast();

    ShellCommand m_shellCommand = FileNew;
    std::string m_fileName;
    std::string m_printerName;
    std::string m_driverName;
    std::string m_portName;
    bool m_runEmbedded = false;
    bool m_silent = false;
};

}  // namespace ZEL
