#pragma once
// What Save writes: with the origin-shift mode the origin preamble first (after which the view's offsets are 0),
// then the source text as captured. The job file is replaced through a temporary file and a rename, so that a
// failed write leaves it whole. A capture that is not the whole file (another sheet, blocks the reader did not
// keep, output suppressed) is never written over the job: the caller asks for another file.

#include "CRenderScene.h"

#include <string>
#include <string_view>

struct SaveRequest {
    std::string path;
    std::string_view text;
    bool captureIsWholeFile = true;
    bool originShiftMode = false;
    int fileType = 0;
    bool asNewFile = false;  // Save As: the path was chosen by the user
};

enum class SaveResult { saved, saveAsNeeded, failed };

// On failure `errorText` gets the system's text; the origin values are zeroed only after a written preamble.
SaveResult SaveSource(const SaveRequest& request, OriginValues& origin, std::string& errorText);

// The name Save As proposes for a capture that is not the whole job, beside the job and never the job itself:
// "NAME-sheetN.EXT" for sheet N of a job of several sheets, "NAME-part.EXT" for the part a one-sheet job shows.
std::string PartialCaptureName(const std::string& jobPath, int sheet, int sheetCount);
