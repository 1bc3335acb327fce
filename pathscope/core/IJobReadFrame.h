#pragma once
// What the job reader asks of the main window, one operation per private message. The reading thread reaches
// these only through the user-interface thread; the fakes of the tests record them.

#include "CRenderScene.h"
#include "Morphel.h"

#include <string>

// What a normal pass hands over with DONE: the reader never writes the view's fields itself.
struct JobReadResults {
    bool statisticsRead = false;  // not while re-rendering
    JobStatisticsTable statistics;
    bool originRead = false;  // /T
    OriginValues origin;
    bool jobHasOriginPreamble = false;
    int fileType = 0;
    // The captured text is the file's whole text: one sheet, every block kept, no output suppressed, the read run
    // to the end of the file. Only then may Save write it over the job.
    bool captureIsWholeFile = false;
};

class IJobReadFrame {
public:
    virtual ~IJobReadFrame() = default;

    virtual void RenderStart() = 0;
    virtual void RenderProgress(int kind, int percent) = 0;  // kind 0 begin, 1 position
    virtual void SheetCount(int sheets) = 0;
    virtual void SourceWrap(bool wrap) = 0;
    virtual void SourceText(std::string text) = 0;
    virtual void RenderDone(const JobReadResults& results) = 0;
    // Every exit after RenderStart that sends no RenderDone ends here, so that the rendering flag is cleared.
    virtual void RenderEnded() = 0;
    virtual void PostSheetNumber(int sheet) = 0;
    // The sheet asked for is no longer in the job, which has `shown` sheets now: the last one is read instead.
    virtual void SheetGone(int gone, int shown) = 0;
    virtual void Message(const std::string& text) = 0;
    virtual long Notify(const MorphelNotify& notify) = 0;
};
