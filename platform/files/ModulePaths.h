#pragma once
// Where a module lies and where the suite keeps its own files. A Windows module writes its logs beside itself;
// on Linux the program folders are not writable, so such files go to the suite's data folder instead.

#include <string>

// $CNCSUITE_HOME, or ~/.config/cncsuite when that is unset.
std::string SuiteDataFolder();

// File path of the module (executable or shared library) that holds the given code address; empty when unknown.
std::string ModuleFilePathOf(const void* codeAddress);

// File path of the running program.
std::string HostProgramFilePath();

// The module's name as Windows would show it: the file name without folder, without "lib" and ".so..." of a
// shared library, and without the extension of anything else ("libPlotConverter.so.1" -> "PlotConverter").
std::string ModuleBaseName(const std::string& moduleFilePath);
