#pragma once
// The log of one run of a converter's command. The library writes the run's entries into a file of the run's own
// beside the log named for it; at the end they are added to that log in one piece and read back for the person at
// the terminal. Two runs at once on one log (the default log of one data folder) thus each print only their own
// entries as their reason, and the log holds every entry of each run together.

#include <string>

class RunLog {
public:
    // The run's file is made beside the log, or in the temporary folder when the log's folder may not take it.
    explicit RunLog(std::string logPath);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Where the library is to write the run's entries: the run's own file; the log itself when no file of the
    // run's own could be made (its entries are then read back from where the log ended at the start).
    const std::string& Path() const { return m_runPath.empty() ? m_logPath : m_runPath; }

    // Adds the run's entries to the log and gives them back, CR LF read as LF. When the log cannot take them,
    // `failure` says so, naming the log and the system's cause; it is empty otherwise.
    std::string Finish(std::string& failure);

    // The end of a converter's command: prints the result code, finishes the log, puts on stderr what the
    // conversion logged where it failed or where the log could not take it, and which kind of job was written;
    // gives the command's exit status (0 for results 0 and 8, 1 otherwise).
    int EndCommand(int result, const char* outputPath);

private:
    std::string m_logPath;
    std::string m_runPath;
    unsigned long long m_logStart = 0;   // where the log ended at the start, when the run writes into it
};
