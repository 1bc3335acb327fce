/*
 * Writes the source text to the job, after the origin preamble in origin-shift mode. Also proposes
 * a sibling file name when the capture is not the whole job.
 */
#include "SourceSave.h"

#include "JobReading.h"
#include "TextFileIo.h"

SaveResult SaveSource(const SaveRequest& request, OriginValues& origin, std::string& errorText)
{
    // Only a whole-file capture or a Save As may replace the file.
    if (!request.asNewFile && !request.captureIsWholeFile)
        return SaveResult::saveAsNeeded;
    std::string bytes;
    const bool preamble = request.originShiftMode && BuildOriginPreamble(request.fileType, origin, bytes);
    bytes.append(request.text);
    if (!ReplaceFileContents(request.path, bytes, errorText))
        return SaveResult::failed;
    // The origin is zeroed only when a preamble was written and the file was replaced.
    if (preamble)
        origin = OriginValues{};
    return SaveResult::saved;
}

std::string PartialCaptureName(const std::string& jobPath, int sheet, int sheetCount)
{
    const std::size_t nameStart = jobPath.rfind('/') == std::string::npos ? 0 : jobPath.rfind('/') + 1;
    // A dot before the name's start, as in "/x.d/job", lies in a folder and is ignored.
    // "/jobs/a.nc", sheet 2 of 3, gives "/jobs/a-sheet2.nc".
    std::size_t dot = jobPath.rfind('.');
    // A name that starts with its only dot (".nc") is all stem.
    if (dot == std::string::npos || dot <= nameStart)
        dot = jobPath.size();
    const std::string mark = sheetCount > 1 ? "-sheet" + std::to_string(sheet) : std::string("-part");
    return jobPath.substr(0, dot) + mark + jobPath.substr(dot);
}
