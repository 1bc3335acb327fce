/*
 * Declares the HPGL job template: the doc string's line-feed-separated fields name it and its
 * filter, and its overrides create its document and view.
 */
#pragma once
// The template of HPGL job documents.

#include "NJobDocTemplate.h"

namespace ZEL {

class NHpglDocTemplate final : public NJobDocTemplate {
public:
    static constexpr const char* kDocString = "\nHpgl Job\nHpgl Job\nHpgl Job Files\n.*\nHpgl.Document\nHpgl Document";

    NHpglDocTemplate(wxDocManager* manager, platform::IPrompt* prompt);

protected:
    wxDocument* DoCreateDocument() override;
    wxView* DoCreateView() override;
};

}  // namespace ZEL
