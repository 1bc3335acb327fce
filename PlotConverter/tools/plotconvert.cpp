// plotconvert INPUT OUTPUT PROJECT: converts one HPGL plot file through the PlotConverter library and prints
// the result code. A fourth argument names the log file. On stderr: which kind of job was written, and why.

#include "PlotConverter.h"

#include "CContourConversion.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: plotconvert INPUT OUTPUT PROJECT [LOG]\n");
        return 64;
    }
    if (argc == 5)
        SetHPGLConvertLog(argv[4]);
    int result = ConvertHPGL(argv[1], argv[2], argv[3]);
    std::printf("%d\n", result);
    if (result == 0 || result == 8)
        std::fprintf(stderr, "%s: wrote %s\n", argv[2], CContourConversion::JobKindNote(argv[2]).c_str());
    return result == 0 || result == 8 ? 0 : 1;
}
