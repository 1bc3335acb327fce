#pragma once
// The DBI file the GUI tests update the simulated machine from: three modules of the RQ32 family, made by the
// suite's dbitool as a shop's DBI file comes.

#include "FileBytes.h"
#include "ToolRun.h"

#include <string>
#include <utility>
#include <vector>

// dbitool's exit code: 0 when `dbi` was made; the modules' files are written into `folder`.
inline int MakeSampleDbiFile(const std::string& dbi, const std::string& folder)
{
    std::vector<std::string> argv = {DBITOOL_PROGRAM, "create", dbi, "--family", "RQ32"};
    // Each module's name, then its number and version as dbitool takes them.
    const std::vector<std::pair<std::string, std::string>> modules = {
        {"FIRMWARE", "1:3.10"}, {"PARAMS", "2:1.01"}, {"MOTION", "3:2.11"}};
    for (const auto& [name, numberAndVersion] : modules) {
        const std::string file = folder + "/" + name + ".bin";
        WriteBytes(file, std::string(name == "MOTION" ? 30000 : 500, 'm'));
        argv.push_back(name + ":" + numberAndVersion + ":" + file);
    }
    return RunTool(argv).exitCode;
}
