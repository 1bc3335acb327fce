/*
 * Ties ESSI job documents to their view: each new document is an NEssiDoc, shown by a new
 * NEssiView.
 */
#include "NEssiDocTemplate.h"

#include "NEssiDoc.h"
#include "NEssiView.h"

namespace ZEL {

NEssiDocTemplate::NEssiDocTemplate(wxDocManager* manager, platform::IPrompt* prompt)
    : NJobDocTemplate(manager, JobKind::Essi, kDocString, prompt)
{
}

wxDocument* NEssiDocTemplate::DoCreateDocument()
{
    return new NEssiDoc;
}

wxView* NEssiDocTemplate::DoCreateView()
{
    return new NEssiView;
}

}  // namespace ZEL
