#pragma once
// The exported functions of the DrawingConverter library: DXF drawings to Tarvo or G-code job files.

#define DRAWINGCONVERTER_EXPORT __attribute__((visibility("default")))

extern "C" {
// Converts a drawing into a job file; the output path's extension chooses G-code or native text.
// 0 written; 8 written, but without geometry the drawing holds (skipped entities, named in the log), from a
// drawing whose units are not millimetres, or with a listed layer that no drawing layer can match; 2 input
// missing or unreadable or its model space empty; 3 output not writable; 5 the drawing cannot be read (a DWG, a
// malformed DXF), out of memory or another internal failure; 6 a null argument, a path shorter than 5
// characters or an extension other than DXF or DWG.
DRAWINGCONVERTER_EXPORT int ConvertDXF(const char* inputPath, const char* outputPath, const char* projectPath);
// As ConvertDXF, for the job host, which knows the machine's table height: a `tableHeight` above 0.01 stands for
// the project file's [Machine_Settings] YHigh when Y is mirrored (the file may be one the host could not update).
// On 8, `lost` (when not null, `lostCapacity` bytes) receives what the job lacks of the input, one item a line,
// the first lost item first, cut to fit and ended by a zero byte; an empty text on every other result.
DRAWINGCONVERTER_EXPORT int ConvertDXFOnTable(const char* inputPath, const char* outputPath, const char* projectPath,
                                     double tableHeight, char* lost, int lostCapacity);
// As ConvertDXFOnTable, with the project file's bytes as the job host read them (`projectBytes` long; null: the file
// is read): the conversion reads those and not the file again, so that the job is made with the very version of
// the project the host recorded with it. `projectPath` names the project in the log.
DRAWINGCONVERTER_EXPORT int ConvertDXFOnProject(const char* inputPath, const char* outputPath, const char* projectPath,
                                     const char* projectText, long projectBytes, double tableHeight, char* lost,
                                     int lostCapacity);
// Names the log file of this library and of the contour linker and nester it calls (null keeps this
// library's log where it is).
DRAWINGCONVERTER_EXPORT void SetDXFConvertLog(const char* logPath);
}
