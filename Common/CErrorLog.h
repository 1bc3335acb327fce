#pragma once
// The append-only text log of a job-tool module. Several writers (the job host, both converters, the machine
// control) append to one session log, each opening, writing one whole entry and closing again, so an entry is
// built in memory and handed to the file in one append.

#include <ctime>
#include <functional>
#include <string>

class CErrorLog {
public:
    // Local wall-clock time of an entry's stamp; tests inject a fixed one.
    using LocalTimeSource = std::function<std::tm()>;
    // Called at destruction with the log path, so the GUI can close a window titled with that path.
    using CloseNotifier = std::function<void(const std::string& logPath)>;

    // Where the default log lies: beside the module holding this code, or beside the host program.
    enum class DefaultBeside { OwnModule, HostProgram };

    explicit CErrorLog(DefaultBeside beside = DefaultBeside::OwnModule);
    virtual ~CErrorLog();

    CErrorLog(const CErrorLog&) = delete;
    CErrorLog& operator=(const CErrorLog&) = delete;

    // Appends one entry. Mode 0: the message alone; mode 1: stamped, with source position and error code;
    // any other mode: stamped. An entry the log cannot take goes to stderr with the log's path and the cause.
    void Log(const std::string& message, int errorCode, int mode, const std::string& sourceFile, int line);

    // Empties the log file (creating it when missing).
    void Clear();

    const std::string& GetPath() const { return m_path; }
    const std::string& GetProgramName() const { return m_programName; }
    const std::string& GetVersion() const { return m_version; }
    void SetPath(std::string path) { m_path = std::move(path); }
    void SetProgramName(std::string name) { m_programName = std::move(name); }
    void SetVersion(std::string version) { m_version = std::move(version); }

    void SetLocalTimeSource(LocalTimeSource source) { m_now = std::move(source); }
    void SetCloseNotifier(CloseNotifier notifier) { m_onClose = std::move(notifier); }

    // "<data folder>/<module name without extension>ErrorLog.txt" for a module file path.
    static std::string DefaultPathFor(const std::string& moduleFilePath);

    // Entry text as it reaches the disk (every LF written as CR LF, as a Windows text-mode stream does).
    std::string FormatEntry(const std::string& message, int errorCode, int mode, const std::string& sourceFile,
                            int line) const;

private:
    std::string StampLine() const;

    std::string m_path;
    std::string m_programName = " ";
    std::string m_version = " ";
    LocalTimeSource m_now;
    CloseNotifier m_onClose;
};
