// plotconvert INPUT OUTPUT PROJECT: converts one HPGL plot file through the PlotConverter library and prints
// the result code. A fourth argument names the log file. On stderr: which kind of job was written, and why;
// for any other result than 0, what the conversion logged (why it failed, or the input's anomalies).

#include "PlotConverter.h"

#include "CContourConversion.h"
#include "CErrorLog.h"
#include "RunLog.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: plotconvert INPUT OUTPUT PROJECT [LOG]\n");
        return 64;
    }
    // The library's log is the one named, or its default beside this program. The run's entries go there in one
    // piece at the end, and only they are printed: another run on the same log prints its own.
    RunLog log(argc == 5 ? argv[4] : CErrorLog(CErrorLog::DefaultBeside::HostProgram).GetPath());
    SetHPGLConvertLog(log.Path().c_str());
    int result = ConvertHPGL(argv[1], argv[2], argv[3]);
    std::printf("%d\n", result);
    std::fflush(stdout);
    std::string failure;
    const std::string entries = log.Finish(failure);
    // Why it failed, or what the input held that the job does not: what the conversion logged. Where the log
    // could not take the entries, they are printed whatever the result.
    if (!failure.empty())
        std::fprintf(stderr, "%s %s", failure.c_str(), entries.c_str());
    else if (result != 0)
        std::fputs(entries.c_str(), stderr);
    if (result == 0 || result == 8)
        std::fprintf(stderr, "%s: wrote %s\n", argv[2], CContourConversion::JobKindNote(argv[2]).c_str());
    return result == 0 || result == 8 ? 0 : 1;
}
