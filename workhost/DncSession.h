#pragma once
// What one DNC session holds on the machine: that it is open, whether it runs one job only, the multi-sheet
// run with its control file, and a validation that waits for its answer. A session begins from a fresh
// object and every end of it (normal, refused, failed, reset, a lost link) puts a fresh one back, so nothing
// one session decided reaches the next.

#include "CSheetControlFile.h"

#include <optional>
#include <string>

struct DncSession {
    bool active = false;
    // Started by a code that runs one job: the session ends with that job.
    bool singleJob = false;
    bool multiSheet = false;
    bool validationPending = false;
    // The link to the machine is gone: the session's end has nothing to tell the machine and no one to wait for.
    bool linkLost = false;
    // A job is prepared, validated, sent or run: from its choice to its end code. Another start meanwhile
    // is refused, so that the first is neither replaced nor left without its JobHistory row.
    bool jobInHand = false;
    // The job reached the machine whole before the link was lost: its end code is awaited on the new link.
    bool awaitingEnd = false;
    // The job in flight as it was chosen, before any conversion: the name of its JobHistory row.
    std::string jobName;
    // The prepared job whose conversion lost part of it, waiting for the operator's key to run it.
    std::string runKeyFor;
    CSheetControlFile sheets;
    // The file of the sheet in flight as it was when it was chosen: recorded with the sheet once it is cut.
    std::optional<CSheetControlFile::Stamp> sheetStamp;
    // A restart near a point that goes on with a sheet of a run broken off: the sheet's path, recorded in its
    // run's control file once the restart has cut it to the end.
    std::string restartedSheet;
};
