#pragma once
// Revdraw: turns the G-code program a machine writes while its operator digitizes a part into a DXF R12
// drawing (docs/revdraw.md).

#ifdef __cplusplus
extern "C" {
#endif

// Results of ConvertRevdraw.
enum {
    kRevdrawOk = 0,
    kRevdrawInputUnreadable = 2,
    kRevdrawOutputNotWritable = 3,
    kRevdrawBadArgument = 6,
};

__attribute__((visibility("default"))) int ConvertRevdraw(const char* cncPath, const char* dxfPath);

#ifdef __cplusplus
}
#endif
