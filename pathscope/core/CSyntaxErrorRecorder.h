#pragma once
// An error sink that keeps the state and the code; an error sets the state to 2.

#include "CSyntaxErrorSink.h"

class CSyntaxErrorRecorder : public CSyntaxErrorSink {
public:
    bool IsOk() const override { return state == 0 && code == 0; }
    void SetState(int value) override { state = value; }
    void SetCode(int value) override { code = value; }
    void SetError(int value) override
    {
        state = 2;
        code = value;
    }

    int state = 0;
    int code = 0;
};
