/*
 * Checks that ScriptedPrompt uses its answers in script order whatever a box's buttons are,
 * records each box's text, caption and style, and falls back to the box's first button once the
 * script is used up.
 */
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ScriptedPromptTest, AnswersInScriptOrderAndRecordsWhatWasShown)
{
    // The braced answer uses the initializer_list constructor, and Script then appends IDCANCEL
    // after it.
    ScriptedPrompt prompt{IDNO};
    prompt.Script(IDCANCEL);

    // IDNO comes back although an unscripted box would get IDYES, because scripted answers ignore
    // the style.
    EXPECT_EQ(prompt.MessageBox("Save changes?", "PanelDeck", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(prompt.MessageBox("Unable to terminate comms thread !", "PanelDeck", MB_OKCANCEL | MB_ICONSTOP), IDCANCEL);
    EXPECT_EQ(prompt.UnusedAnswers(), 0u);

    const std::vector<ShownMessageBox> shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Save changes?");
    EXPECT_EQ(shown[0].caption, "PanelDeck");
    EXPECT_EQ(shown[0].style & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(shown[0].style & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_EQ(shown[1].text, "Unable to terminate comms thread !");
    // MB_ICONERROR has the same value as MB_ICONSTOP, so the recorded stop icon matches it.
    EXPECT_EQ(shown[1].style & MB_ICONMASK, MB_ICONERROR);
}

TEST(ScriptedPromptTest, UnscriptedBoxesGetTheirFirstButton)
{
    struct Case {
        unsigned style;
        int answer;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDYES},
    };
    ScriptedPrompt prompt;
    for (const Case& c : cases)
        EXPECT_EQ(prompt.MessageBox("text", "caption", c.style), c.answer) << c.style;
    // Unscripted boxes are recorded too, four of them here.
    EXPECT_EQ(prompt.Shown().size(), std::size(cases));
}

}  // namespace
}  // namespace platform
