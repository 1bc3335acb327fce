#pragma once
// Thrown by an output device when its receiver refuses a text: the command in progress fails. It never leaves
// an operation of the translators.

#include "TranslateExport.h"

class TRANSLATE_EXPORT CAbort {
public:
    explicit CAbort(int code) : m_code(code) {}
    int m_code;
};
