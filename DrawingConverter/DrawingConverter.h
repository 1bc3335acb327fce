#pragma once
// The exported functions of the DrawingConverter library: DXF drawings to Tarvo or G-code job files.

#define DRAWINGCONVERTER_EXPORT __attribute__((visibility("default")))

extern "C" {
// Converts a drawing into a job file; the output path's extension chooses G-code or native text.
// 0 written; 8 written, but without geometry the drawing holds (skipped entities, named in the log) or from a
// drawing whose units are not millimetres; 2 input missing or unreadable or its model space empty; 3 output not
// writable; 5 the drawing cannot be read (a DWG, a malformed DXF), out of memory or another internal failure;
// 6 a null argument, a path shorter than 5 characters or an extension other than DXF or DWG.
DRAWINGCONVERTER_EXPORT int ConvertDXF(const char* inputPath, const char* outputPath, const char* projectPath);
// Names the log file of this library and of the contour linker and nester it calls (null keeps this
// library's log where it is).
DRAWINGCONVERTER_EXPORT void SetDXFConvertLog(const char* logPath);
}
