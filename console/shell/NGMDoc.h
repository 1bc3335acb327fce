#pragma once
// A G&M-code job opened as a document.

#include "NJobTextDoc.h"

namespace ZEL {

class NGMDoc final : public NJobTextDoc {
public:
    NGMDoc();
};

}  // namespace ZEL
