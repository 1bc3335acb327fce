/*
 * Shows the stored text with LF line ends in the edit and stores the typed text with CR LF line
 * ends.
 */
#include "NMultiLineTextPage.h"

namespace ZEL {

namespace {

// Scans left to right and replaces matches that do not overlap, so "aaa" with "aa" replaced by "b"
// gives "ba".
std::string Replace(const std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, from.size(), from) == 0) {
            out += to;
            at += from.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

}  // namespace

void NMultiLineTextPage::OnOpen(IPageServices&)
{
    ShowText(kText, Replace(text, "\r\n", "\n"));
}

PageCheck NMultiLineTextPage::TakeFields()
{
    std::string typed;
    if (auto failure = TakeText(kText, typed))
        return failure;
    // Turning CR LF into LF first keeps a mixed text from doubling its CRs: "a\r\nb\nc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc".
    text = Replace(Replace(typed, "\r\n", "\n"), "\n", "\r\n");
    return std::nullopt;
}

}  // namespace ZEL
