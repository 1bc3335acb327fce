// dxfconvert INPUT OUTPUT PROJECT: converts one drawing through the DrawingConverter library and prints
// the result code. A fourth argument names the log file. On stderr: which kind of job was written, and why;
// for any other result than 0, what the conversion logged (why it failed, or what it skipped).

#include "DrawingConverter.h"

#include "CContourConversion.h"
#include "CErrorLog.h"
#include "LogTail.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: dxfconvert INPUT OUTPUT PROJECT [LOG]\n");
        return 64;
    }
    if (argc == 5)
        SetDXFConvertLog(argv[4]);
    // The library's log is the one named, or its default beside this program.
    const LogTail log(argc == 5 ? argv[4] : CErrorLog(CErrorLog::DefaultBeside::HostProgram).GetPath());
    int result = ConvertDXF(argv[1], argv[2], argv[3]);
    std::printf("%d\n", result);
    std::fflush(stdout);
    // Why it failed, or which anomalies the input had: what the conversion logged.
    if (result != 0)
        std::fputs(log.Text().c_str(), stderr);
    // 8: written, but entities were skipped or the units not converted; the lines above name them.
    if (result == 0 || result == 8)
        std::fprintf(stderr, "%s: wrote %s\n", argv[2], CContourConversion::JobKindNote(argv[2]).c_str());
    return result == 0 || result == 8 ? 0 : 1;
}
