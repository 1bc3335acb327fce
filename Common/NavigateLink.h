#pragma once
// Opening the address of an About box's link with the desktop's handler. Only web and mail addresses are
// opened: the text may come from the profile, and a desktop opener also starts programs and launchers.
// The result follows the shell's convention: 0 for an empty text, above 32 when the opener started, 32 or
// below when the address was refused or nothing could be started.

#include <functional>
#include <string>
#include <vector>

// Starts a program from an argument vector; true when it started.
using LinkLauncher = std::function<bool(const std::vector<std::string>& argv)>;

inline constexpr int kNavigateStarted = 33;
inline constexpr int kNavigateRefused = 31;      // not an address this opens
inline constexpr int kNavigateNotStarted = 2;    // the opener could not be started

// Whether the text is an http, https or mailto address (scheme in any letter case, no control characters).
bool IsNavigableLink(const std::string& text);

// Opens `text` with xdg-open, given as its one argument (no shell). Without a launcher the program is started
// as a child whose end is collected in the background.
int NavigateLink(const std::string& text, const LinkLauncher& launcher = {});
