// dxfconvert INPUT OUTPUT PROJECT: converts one drawing through the DrawingConverter library and prints
// the result code. A fourth argument names the log file. On stderr: which kind of job was written, and why;
// for any other result than 0, what the conversion logged (why it failed, or what it skipped).

#include "DrawingConverter.h"

#include "CErrorLog.h"
#include "RunLog.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: dxfconvert INPUT OUTPUT PROJECT [LOG]\n");
        return 64;
    }
    // The library's log is the one named, or its default beside this program. The run's entries go there in one
    // piece at the end, and only they are printed: another run on the same log prints its own.
    RunLog log(argc == 5 ? argv[4] : CErrorLog(CErrorLog::DefaultBeside::HostProgram).GetPath());
    SetDXFConvertLog(log.Path().c_str());
    return log.EndCommand(ConvertDXF(argv[1], argv[2], argv[3]), argv[2]);
}
