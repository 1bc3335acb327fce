/*
 * Ties GMCode job documents to their view: each new document is an NGMDoc, shown by a new NGMView.
 */
#include "NGMCodeDocTemplate.h"

#include "NGMDoc.h"
#include "NGMView.h"

namespace ZEL {

NGMCodeDocTemplate::NGMCodeDocTemplate(wxDocManager* manager, platform::IPrompt* prompt)
    : NJobDocTemplate(manager, JobKind::GMCode, kDocString, prompt)
{
}

wxDocument* NGMCodeDocTemplate::DoCreateDocument()
{
    return new NGMDoc;
}

wxView* NGMCodeDocTemplate::DoCreateView()
{
    return new NGMView;
}

}  // namespace ZEL
