#pragma once
// A G&M-code job shown as text, wrapped at blanks.

#include "NJobTextView.h"

namespace ZEL {

class NGMView final : public NJobTextView {
public:
    NGMView();
};

}  // namespace ZEL
