/*
 * Parses the argument vector one argument at a time. Recognised switches set the shell command,
 * the embedded flag or the silent flag. Other arguments fill the file name and, for print-to, the
 * printer, driver and port. Once the last argument is handled, ParseLast settles the shell
 * command.
 */
#include "PPanelDeckCommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ZEL {

namespace {

// The console's own switch and the framework's standard ones.
constexpr std::array<std::string_view, 8> kSwitchWords = {
    "silent", "p", "pt", "dde", "embedding", "automation", "unregister", "unregserver",
};

std::string Lower(std::string text)
{
    // ASCII only: the switch words are, and the user's locale must not change the comparison.
    for (char& c : text) {
        // "/Silent" becomes "silent", while letters outside A to Z are kept as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool PPanelDeckCommandLine::IsSwitch(const std::string& arg, std::string& word)
{
    // A lone "-" or "/" is a parameter, and so is "/home/op/a.pnl", because "home/op/a.pnl" is not
    // a switch word.
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/'))
        return false;
    const std::string candidate = Lower(arg.substr(1));
    if (std::find(kSwitchWords.begin(), kSwitchWords.end(), candidate) == kSwitchWords.end())
        return false;
    word = candidate;
    return true;
}

void PPanelDeckCommandLine::Parse(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string word;
        // ParseLast runs once, after the last argument. With no arguments it never runs, and the
        // command stays FileNew.
        const bool isLast = i + 1 == args.size();
        if (IsSwitch(args[i], word))
            ParseParam(word, true, isLast);
        else
            ParseParam(args[i], false, isLast);
    }
}

void PPanelDeckCommandLine::ParseParam(const std::string& param, bool isFlag, bool isLast)
{
    // The flag is lowered again here because ParseParam is public and may be given mixed case.
    if (isFlag && Lower(param) == "silent")
        m_silent = true;
    else if (isFlag)
        ParseFlag(Lower(param));
    else
        ParseNotFlag(param);
    if (isLast)
        ParseLast();
}

void PPanelDeckCommandLine::ParseFlag(const std::string& flag)
{
    if (flag == "pt")
        m_shellCommand = FilePrintTo;
    else if (flag == "p")
        m_shellCommand = FilePrint;
    else if (flag == "unregister" || flag == "unregserver")
        m_shellCommand = AppUnregister;
    else if (flag == "dde")
        m_shellCommand = FileDDE;
    else if (flag == "embedding" || flag == "automation")
        m_runEmbedded = true;
}

void PPanelDeckCommandLine::ParseNotFlag(const std::string& param)
{
    // For example, {"/pt", "a.pnl", "P1", "drv", "lpt"} fills the file, printer, driver and port
    // in that order, and any further parameters are dropped.
    if (m_fileName.empty())
        m_fileName = param;
    else if (m_shellCommand == FilePrintTo && m_printerName.empty())
        m_printerName = param;
    else if (m_shellCommand == FilePrintTo && m_driverName.empty())
        m_driverName = param;
    else if (m_shellCommand == FilePrintTo && m_portName.empty())
        m_portName = param;
}

void PPanelDeckCommandLine::ParseLast()
{
    // A file name with no command opens that file, and an embedded start with no command does
    // nothing.
    if (m_shellCommand == FileNew && !m_fileName.empty())
        m_shellCommand = FileOpen;
    if (m_runEmbedded && m_shellCommand == FileNew)
        m_shellCommand = FileNothing;
}

bool PPanelDeckCommandLine::ShouldConnect() const
{
    if (m_silent)
        return false;
    // Printing, print-to and unregistering run without a connection, as does a silent start.
    return m_shellCommand != FilePrint && m_shellCommand != FilePrintTo && m_shellCommand != AppUnregister;
}

}  // namespace ZEL
