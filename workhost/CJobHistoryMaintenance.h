#pragma once
// Clearing and repairing the JobHistory database from Program Settings. Each works on a connection of its own;
// the repair first has the host close its connection and always has it reopen the database afterwards, so that
// no later job goes unrecorded. Every failure becomes an error entry in the session log.

#include <functional>
#include <string>

class CSessionLog;

class CJobHistoryMaintenance {
public:
    struct Services {
        CSessionLog& log;
        std::function<void()> closeHostDatabase;
        std::function<void()> openHostDatabase;
    };

    explicit CJobHistoryMaintenance(Services services);

    // Deletes every row. False, with an error entry, on failure.
    bool Clear(const std::string& path);

    // Checks the file, compacts it into a new one beside it with the three indexes rebuilt, copies the old one
    // to path + ".BAK", and renames the new one into its place: at no moment is there no file at `path`. A file
    // that fails the check is left alone; any failure before the rename leaves the original in place. False,
    // with an error entry, on any failure.
    bool Repair(const std::string& path);

private:
    bool CompactAndReplace(const std::string& path);
    static void RebuildIndexes(const std::string& path);
    static void CopyToBackup(const std::string& path, const std::string& backup);
    void LogError(const std::string& description, int code);

    Services m_services;
};
