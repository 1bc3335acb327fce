#pragma once
// An HPGL job opened as a document.

#include "NJobTextDoc.h"

namespace ZEL {

class NHpglDoc final : public NJobTextDoc {
public:
    NHpglDoc();
};

}  // namespace ZEL
