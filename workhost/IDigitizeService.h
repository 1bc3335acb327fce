#pragma once
// What the host stream needs of the Digitize window: plain text and frame-6 texts, its capture buffer, and
// ending a run at a machine reset or a lost link.

#include <string>

class IDigitizeService {
public:
    virtual ~IDigitizeService() = default;
    virtual void OnDigitizeMessage(const std::string& text) = 0;
    // While capturing, frame-6 bytes go straight into the buffer.
    virtual bool IsCapturing() const = 0;
    // Frame-6 bytes go to AppendToBuffer: while capturing, and while what the machine still sends for a run that
    // ended before its marker is counted.
    virtual bool TakesFrameData() const { return IsCapturing(); }
    virtual void AppendToBuffer(char byte) = 0;
    virtual void FinishDigitize() = 0;
    // The link to the machine is gone: an open run ends with what came before the loss written to its file.
    virtual void OnLinkLost() { FinishDigitize(); }
    // The link is back: the pendant is told what the loss did to the run.
    virtual void OnLinkBack() {}
};
