/*
 * Constructs the HPGL job document, whose job text has kind Hpgl.
 */
#include "NHpglDoc.h"

namespace ZEL {

NHpglDoc::NHpglDoc() : NJobTextDoc(JobKind::Hpgl)
{
}

}  // namespace ZEL
