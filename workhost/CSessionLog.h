#pragma once
// WorkHost's session log: the log file of one connection, which the control, the raster library and both
// converters also write into, and the window that shows it. Every other part of WorkHost logs through here.

#include "CErrorLog.h"
#include "ISessionLogView.h"

#include <functional>
#include <string>
#include <vector>

struct ComtrellError;

class CSessionLog {
public:
    // Told the new log path when the connection changes (the raster library, the converters).
    using LogPathListener = std::function<void(const std::string& path)>;

    static constexpr const char* kProgramName = "WorkHost.exe";
    static constexpr const char* kMissingText = "Session log file does not exist or empty.";

    // folder: where the log files lie (the suite's data folder).
    CSessionLog(CErrorLog& log, std::string folder);

    void SetView(ISessionLogView* view) { m_view = view; }
    void AddLogPathListener(LogPathListener listener) { m_listeners.push_back(std::move(listener)); }

    // "<folder>/WorkHost_<connection>_Log.txt", each of \ / : * ? < > | in the name made "_".
    static std::string SessionLogPath(const std::string& folder, const std::string& connection);

    void SetSessionLogFile(const std::string& connection);
    // The log file a connection's WorkHost writes (in this log's folder).
    std::string PathFor(const std::string& connection) const { return SessionLogPath(m_folder, connection); }
    const std::string& Path() const { return m_path; }

    // A plain line: to the file unless notToFile, always to the window, which shows itself when `show`.
    void ShowMessage(const std::string& message, bool show, bool notToFile = false);
    // To the file, stamped or plain; `refresh` reloads and shows the window.
    void LogEntry(const std::string& message, bool refresh, bool stamped);
    // "Connection Error <code> - <description>", stamped, window refreshed.
    void LogDispatchError(const ComtrellError& failure);
    // Reloads the window from the file and shows it.
    void Refresh();
    void Hide();
    void ClearLogFile();
    // Delete: removes the file and shows what is left.
    void DeleteLogFile();

    // Whether the post-connect timer hides the window; cleared when the operator asks for the log.
    bool AutoHide() const { return m_autoHide; }
    void SetAutoHide(bool autoHide) { m_autoHide = autoHide; }

    // The file's text as the window shows it: CR CR LF and CR LF as one line break.
    static std::string DisplayText(const std::string& fileBytes);

private:
    CErrorLog& m_log;
    std::string m_folder;
    std::string m_path;
    ISessionLogView* m_view = nullptr;
    std::vector<LogPathListener> m_listeners;
    bool m_autoHide = true;
};
