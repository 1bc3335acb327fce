/*
 * Shows ESSI jobs as text, with both wrap styles set to blanks.
 */
#include "NEssiView.h"

namespace ZEL {

NEssiView::NEssiView() : NJobTextView(JobKind::Essi, JobWrapStyle::Blank, JobWrapStyle::Blank)
{
}

}  // namespace ZEL
