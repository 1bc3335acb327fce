#pragma once
// What step mode needs of the main window: the source text, the views' step display, the Found Breakpoint
// question and the translator's notifications.

#include "Morphel.h"

#include <string>

class IStepModeHost {
public:
    enum class Answer { yes, no, cancel };

    virtual ~IStepModeHost() = default;

    virtual std::string SourceText() = 0;
    virtual void BeginProgress() = 0;
    virtual void ResetStepScene() = 0;
    virtual void SetSourceRedraw(bool on) = 0;
    // The stepped part [0, position) shown selected, its line 15 lines below the top; the preview rebuilt.
    virtual void ShowStepPosition(int position) = 0;
    // Step mode is over: the source view's formatting and selection back, both views redrawn.
    virtual void StepModeEnded() = 0;
    virtual Answer AskFoundBreakpoint(double x, double y) = 0;
    virtual void PointNotFound() = 0;  // "Point not found!"
    virtual long OnMorphelNotify(const MorphelNotify& notify) = 0;
};
