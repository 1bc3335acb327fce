#pragma once
// An ESSI job shown as text, wrapped at blanks.

#include "NJobTextView.h"

namespace ZEL {

class NEssiView final : public NJobTextView {
public:
    NEssiView();
};

}  // namespace ZEL
