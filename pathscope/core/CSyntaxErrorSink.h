#pragma once
// Where the syntax checker reports. The base keeps only the three fields the checker writes directly and ignores
// every report; CSyntaxErrorRecorder keeps the first error.

class CSyntaxErrorSink {
public:
    virtual ~CSyntaxErrorSink() = default;

    virtual bool IsOk() const { return true; }
    virtual void SetState(int) {}
    virtual void SetCode(int) {}
    virtual void SetError(int) {}

    int blockClass = -2;  // 14 for the motion blocks of classes 7 to 9, 11 after an M90
    int lineCount = 0;    // line ends passed
    int blockLength = 0;  // length of the line just checked
};
