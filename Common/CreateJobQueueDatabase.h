#pragma once
// A new JobQueue database file: the Version table with its one row ("JobQ", 1.1) that marks the file as a job
// queue, and no queue yet. The job host makes one when the operator names a new file; the station settings
// make one for a new machine. Both must write the same mark, or the job host refuses the file.

#include <string>

// Throws platform::SqliteError (also when the file exists and already has a Version table).
void CreateJobQueueDatabase(const std::string& path);
