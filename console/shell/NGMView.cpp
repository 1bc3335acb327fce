/*
 * A G&M-code text view that wraps at blanks when measuring and painting.
 */
#include "NGMView.h"

namespace ZEL {

NGMView::NGMView() : NJobTextView(JobKind::GMCode, JobWrapStyle::Blank, JobWrapStyle::Blank)
{
}

}  // namespace ZEL
