#pragma once

#include <string>

// The two halves of a file's path as the system calls that take a folder and a name want them.
// The folder of a path without its closing '/': "." for a bare name, "/" for a file in the root.
std::string FolderOfPath(const std::string& path);

// The last part of a path, after its last '/'; the whole text for a bare name.
std::string NameOfPath(const std::string& path);
