#pragma once
// The sheet-counting pass: one silent translation of the whole job that counts the sheets' opening commands.

#include <atomic>
#include <istream>
#include <optional>
#include <string>

// The job is read from its start and left at its start. At least 1; nothing when `abort` was set before the
// count ended (it is looked at before every block, so closing the window never waits for a long job's count).
std::optional<int> CountSheets(std::istream& job, const std::string& projectFile, int fileType,
                               const std::atomic<bool>& abort);
