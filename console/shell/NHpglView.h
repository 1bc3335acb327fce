#pragma once
// An HPGL job shown as text, wrapped at its command separators.

#include "NJobTextView.h"

namespace ZEL {

class NHpglView final : public NJobTextView {
public:
    NHpglView();
};

}  // namespace ZEL
