/*
 * Declares the G&M-code job template, whose doc string's line-feed-separated fields give its names
 * and filter; its overrides create the document and view.
 */
#pragma once
// The template of G&M-code job documents.

#include "NJobDocTemplate.h"

namespace ZEL {

class NGMCodeDocTemplate final : public NJobDocTemplate {
public:
    static constexpr const char* kDocString =
        "\nG&M Code Job\nG&M Code Job\nG&M Code Job Files\n.*\nG&M Code.Document\nG&M Code Document";

    NGMCodeDocTemplate(wxDocManager* manager, platform::IPrompt* prompt);

protected:
    wxDocument* DoCreateDocument() override;
    wxView* DoCreateView() override;
};

}  // namespace ZEL
