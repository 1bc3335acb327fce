#include "NGMDoc.h"

namespace ZEL {

NGMDoc::NGMDoc() : NJobTextDoc(JobKind::GMCode)
{
}

}  // namespace ZEL
