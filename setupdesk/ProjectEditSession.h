#pragma once
// One edit of a project file: the values read when the editor opens, and the commit that writes the keys the
// user changed onto the file as it is at that moment, so that what another program saved meanwhile (the job
// host's CADImporter, RubberStamp, RasterParams, a table height it took from the machine) survives, and a
// value the editor could only show as a guess is never written back. A failed commit leaves the old file whole
// and the edited values with the caller, who may try again.

#include "CIniFile.h"
#include "ProjectFileParams.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ProjectEditSession {
public:
    explicit ProjectEditSession(std::string path) : m_path(std::move(path)) {}

    // Reads the file. A file that does not exist reads as defaults (the commit creates it); one that exists
    // but cannot be read, or is not a project file's text (UTF-16, NUL bytes, binary data, a FIFO), gives false
    // and ErrorText(). What the read tells the user ("PARSE ERROR: ...", an empty file read as defaults, the
    // values the editor cannot show as they stand, table rows past their count) goes to `reporter`, once per
    // problem.
    bool Open(const CIniFile::Reporter& reporter);

    const std::string& Path() const { return m_path; }
    // "Error on file %s: %s" with the system's text, after Open or Commit failed.
    const std::string& ErrorText() const { return m_errorText; }

    // The values as read; the editor edits a copy and commits it.
    const ProjectFileParams& Params() const { return m_params; }

    // Loads the file again, sets the keys whose value `edited` changed and saves it; a file that is not there
    // is created with every key of the editor's sections, one where nothing changed is not written. False with
    // ErrorText() when the file cannot be read or written.
    // A folder that another program keeps locked longer than this refuses the commit, with the folder named;
    // the edit stays to be committed again. So does a file that held keys when it was opened and is empty now
    // (CIniFile::kEmptiedSinceRead).
    bool Commit(const ProjectFileParams& edited);

    // How long the commit waits for the folder lock (CIniFile's patience unless set; tests set it shorter).
    void SetLockPatience(std::chrono::milliseconds patience) { m_lockPatience = patience; }

private:
    bool FailedToRead(const std::string& reason);
    static std::string UncountedRowsMessage(const std::vector<std::string>& rows);

    std::string m_path;
    ProjectFileParams m_params;
    bool m_openedWithKeys = false;
    std::string m_errorText;
    std::chrono::milliseconds m_lockPatience = FileUpdateLock::kPatience;
};
