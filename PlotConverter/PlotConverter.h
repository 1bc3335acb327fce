#pragma once
// The exported functions of the PlotConverter library: HPGL plot files to Tarvo or G-code job files.

#define PLOTCONVERTER_EXPORT __attribute__((visibility("default")))

extern "C" {
// Converts a plot file into a job file; the output path's extension chooses G-code or native text.
// 0 written, 8 written with anomalies in the input (logged), 2 input missing, unreadable or empty, 3 output
// not writable, 5 out of memory or another internal failure, 6 a null argument.
PLOTCONVERTER_EXPORT int ConvertHPGL(const char* inputPath, const char* outputPath, const char* projectPath);
// Names the log file of this library and of the contour linker and nester it calls (null keeps this
// library's log where it is).
PLOTCONVERTER_EXPORT void SetHPGLConvertLog(const char* logPath);
}
