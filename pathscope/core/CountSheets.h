#pragma once
// The sheet-counting pass: one silent translation of the whole job that counts the sheets' opening commands.

#include <istream>
#include <string>

// The job is read from its start and left at its start. At least 1.
int CountSheets(std::istream& job, const std::string& projectFile, int fileType);
