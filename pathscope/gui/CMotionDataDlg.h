#pragma once
// "Motion Data": the translator's report of the translated motion as native command text, filled line by line
// during a /M run, shown in a window of its own over the render view. Its one command saves the whole text,
// byte for byte, as a native job file.

#include "IPrompt.h"

#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class wxStyledTextCtrl;

class CMotionDataDlg : public wxDialog {
public:
    static constexpr int kSaveButton = 1034;
    static constexpr int kText = 1017;
    // Room the text leaves to the window's client area: the Save button above it and a margin around.
    static constexpr int kWidthMargin = 20;
    static constexpr int kHeightMargin = 45;

    // The path to save to, or nothing when the user cancelled.
    using SavePathChooser = std::function<std::optional<std::string>(wxWindow* parent)>;

    CMotionDataDlg(wxWindow* parent, platform::IPrompt& prompt, SavePathChooser chooseSavePath = ChooseSavePath);

    // Inserts the bytes at the end with the caret moved there first.
    void Append(std::string_view bytes);
    void Clear();
    // The whole text as its bytes.
    std::string Text() const;
    wxStyledTextCtrl& TextControl() const { return *m_text; }

    // "Save": asks for the file and writes the text into it; the window stays open whatever happens.
    void SaveMotionText();

    // "Save Job File" with the native job filter, starting on "Motion.trj".
    static std::optional<std::string> ChooseSavePath(wxWindow* parent);

private:
    void LayoutText();

    platform::IPrompt& m_prompt;
    SavePathChooser m_chooseSavePath;
    wxStyledTextCtrl* m_text = nullptr;
};
