#pragma once
// Create Shortcut: a desktop entry that starts this WorkHost with the current connection and a workspace named
// as the shortcut, on the desktop or in the user's autostart folder. The file is written whole through a
// temporary file; then the workspace is selected (made from the default tree when new).

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CShortcutWriter {
public:
    enum class Location { StartupMenu, Desktop };

    struct Request {
        std::string name;
        std::string connection;
        std::string programPath;  // WorkHost's own program file
        Location location = Location::Desktop;
    };

    static constexpr const char* kInvalidName = "This isn't a valid shortcut name.";

    using SelectWorkspace = std::function<void(const std::string& name)>;

    explicit CShortcutWriter(SelectWorkspace selectWorkspace) : m_selectWorkspace(std::move(selectWorkspace)) {}

    // A name that is a file name and a workspace key: no "/" or "\", not "." or "..", no control characters,
    // at most 255 bytes.
    static bool IsValidName(const std::string& name);

    // One argument of an Exec line: quoted, with the characters the Desktop Entry rules reserve escaped.
    static std::string QuoteExecArgument(const std::string& argument);
    // The entry's text.
    static std::string DesktopEntry(const Request& request);

    // "Startup Menu": $XDG_CONFIG_HOME/autostart (~/.config/autostart); "Desktop": the XDG desktop folder
    // (XDG_DESKTOP_DIR in user-dirs.dirs, else ~/Desktop).
    static std::string LocationFolder(Location location);

    // Writes the entry into `folder` (the location's folder when empty) and selects the workspace. The message
    // to show when something failed (the dialog stays open for an invalid name); nothing on success.
    std::optional<std::string> Create(const Request& request, std::string folder = {});

private:
    static std::optional<std::string> WriteFile(const std::string& folder, const std::string& name,
                                                const std::string& text);

    SelectWorkspace m_selectWorkspace;
};
