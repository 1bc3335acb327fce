#include "SourceSave.h"

#include "JobReading.h"
#include "TextFileIo.h"

SaveResult SaveSource(const SaveRequest& request, OriginValues& origin, std::string& errorText)
{
    if (!request.asNewFile && !request.captureIsWholeFile)
        return SaveResult::saveAsNeeded;
    std::string bytes;
    const bool preamble = request.originShiftMode && BuildOriginPreamble(request.fileType, origin, bytes);
    bytes.append(request.text);
    if (!ReplaceFileContents(request.path, bytes, errorText))
        return SaveResult::failed;
    if (preamble)
        origin = OriginValues{};
    return SaveResult::saved;
}
