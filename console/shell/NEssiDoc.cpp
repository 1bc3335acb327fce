/*
 * An ESSI document is a job text document of kind Essi.
 */
#include "NEssiDoc.h"

namespace ZEL {

NEssiDoc::NEssiDoc() : NJobTextDoc(JobKind::Essi)
{
}

}  // namespace ZEL
