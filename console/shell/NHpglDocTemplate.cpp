/*
 * Registers the HPGL job template with its doc string, and creates a new HPGL document and view
 * each time one is asked for.
 */
#include "NHpglDocTemplate.h"

#include "NHpglDoc.h"
#include "NHpglView.h"

namespace ZEL {

NHpglDocTemplate::NHpglDocTemplate(wxDocManager* manager, platform::IPrompt* prompt)
    : NJobDocTemplate(manager, JobKind::Hpgl, kDocString, prompt)
{
}

wxDocument* NHpglDocTemplate::DoCreateDocument()
{
    return new NHpglDoc;
}

wxView* NHpglDocTemplate::DoCreateView()
{
    return new NHpglView;
}

}  // namespace ZEL
