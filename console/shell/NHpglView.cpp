/*
 * An HPGL text view that measures and paints with different wrap styles.
 */
#include "NHpglView.h"

namespace ZEL {

NHpglView::NHpglView() : NJobTextView(JobKind::Hpgl, JobWrapStyle::HpglMeasure, JobWrapStyle::HpglPaint)
{
}

}  // namespace ZEL
