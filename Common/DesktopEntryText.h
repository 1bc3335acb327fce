#pragma once
// The text rules of freedesktop desktop entries and the user's XDG folders, for the programs that write entries
// (shortcuts, file associations).

#include <string>

// One argument of an Exec line: quoted, with the characters the Desktop Entry rules reserve escaped and a
// literal percent doubled, so no file name can become a field code or a second argument.
std::string QuoteExecArgument(const std::string& argument);

// A value of a desktop entry: backslash and line breaks escaped, so that it stays one line.
std::string EscapeDesktopValue(const std::string& value);

// $HOME, empty when unset.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHomeFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHomeFolder();
