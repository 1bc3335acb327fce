// dxfconvert INPUT OUTPUT PROJECT: converts one drawing through the DrawingConverter library and prints
// the result code. A fourth argument names the log file.

#include "DrawingConverter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: dxfconvert INPUT OUTPUT PROJECT [LOG]\n");
        return 64;
    }
    if (argc == 5)
        SetDXFConvertLog(argv[4]);
    int result = ConvertDXF(argv[1], argv[2], argv[3]);
    std::printf("%d\n", result);
    return result == 0 ? 0 : 1;
}
