#pragma once
// The type of a job file, decided by its extension alone (CJobFileTypes). Codes 4 and 5 are never used.

enum JobFileType : int {
    JobFileUnknown = 0,
    JobFileNative = 1,  // Tarvo job
    JobFileCnc = 2,     // G-code
    JobFileHpgl = 3,
    JobFileRaster = 6,
    JobFileBinary = 7,  // sent as it is
    JobFileDxf = 8,     // DXF or DWG drawing
};
