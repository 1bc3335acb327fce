#pragma once
// An ESSI job opened as a document.

#include "NJobTextDoc.h"

namespace ZEL {

class NEssiDoc final : public NJobTextDoc {
public:
    NEssiDoc();
};

}  // namespace ZEL
