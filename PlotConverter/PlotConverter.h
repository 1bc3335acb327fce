#pragma once
// The exported functions of the PlotConverter library: HPGL plot files to Tarvo or G-code job files.

#define PLOTCONVERTER_EXPORT __attribute__((visibility("default")))

extern "C" {
// Converts a plot file into a job file; the output path's extension chooses G-code or native text.
// 0 written, 8 written with anomalies in the input (logged), 2 input missing, unreadable or empty, 3 output
// not writable, 5 out of memory or another internal failure, 6 a null argument.
PLOTCONVERTER_EXPORT int ConvertHPGL(const char* inputPath, const char* outputPath, const char* projectPath);
// As ConvertHPGL, for the job host, which knows the machine's table height: a `tableHeight` above 0.01 stands for
// the project file's [Machine_Settings] YHigh when Y is mirrored (the file may be one the host could not update).
// On 8, `lost` (when not null, `lostCapacity` bytes) receives what the job lacks of the input, one item a line,
// the first lost item first, cut to fit and ended by a zero byte; an empty text on every other result.
PLOTCONVERTER_EXPORT int ConvertHPGLOnTable(const char* inputPath, const char* outputPath, const char* projectPath,
                                     double tableHeight, char* lost, int lostCapacity);
// As ConvertHPGLOnTable, with the project file's bytes as the job host read them (`projectBytes` long; null: the file
// is read): the conversion reads those and not the file again, so that the job is made with the very version of
// the project the host recorded with it. `projectPath` names the project in the log.
PLOTCONVERTER_EXPORT int ConvertHPGLOnProject(const char* inputPath, const char* outputPath, const char* projectPath,
                                     const char* projectText, long projectBytes, double tableHeight, char* lost,
                                     int lostCapacity);
// Names the log file of this library and of the contour linker and nester it calls (null keeps this
// library's log where it is).
PLOTCONVERTER_EXPORT void SetHPGLConvertLog(const char* logPath);
}
