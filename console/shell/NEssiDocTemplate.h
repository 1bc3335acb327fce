/*
 * Declares the ESSI job template, which gives the job template its kind and a newline-separated
 * description string, plus the document and view factories.
 */
#pragma once
// The template of ESSI job documents.

#include "NJobDocTemplate.h"

namespace ZEL {

class NEssiDocTemplate final : public NJobDocTemplate {
public:
    static constexpr const char* kDocString = "\nEssi Job\nEssi Job\nEssi Job Files\n.*\nEssi.Document\nEssi Document";

    NEssiDocTemplate(wxDocManager* manager, platform::IPrompt* prompt);

protected:
    wxDocument* DoCreateDocument() override;
    wxView* DoCreateView() override;
};

}  // namespace ZEL
