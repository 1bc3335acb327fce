#pragma once
// Runs a property sheet from a script, through the same checks and exchange as the sheet's windows: the script
// opens pages, types into fields, presses buttons and OK or Cancel; file and font dialogs take prepared
// answers; previews are recorded. A sheet the script leaves running is cancelled.

#include "IPageServices.h"
#include "IPropertySheetRunner.h"
#include "NControlProperties.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZEL::test {

class ScriptSheetRunner : public IPropertySheetRunner, public IPageServices {
public:
    bool RunModal(NControlProperties& sheet) override
    {
        ++runs;
        sheet.Begin(*this);
        if (script)
            script(sheet);
        if (sheet.GetState() == NControlProperties::State::Running)
            sheet.PressCancel();
        return sheet.GetState() == NControlProperties::State::Confirmed;
    }

    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        if (fileAnswers.empty())
            return std::nullopt;
        std::optional<std::string> answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    bool ChooseFont(FontSettings& font) override
    {
        if (!fontAnswer)
            return false;
        font = *fontAnswer;
        return true;
    }
    long FontPointSize(const FontSettings& font) override
    {
        return NFontPointSizeAt96(font.height);
    }
    void ShowPreview(int previewId, const std::string& localPath) override { previews.emplace_back(previewId, localPath); }

    // Script steps on the active page.
    static void Type(NControlProperties& sheet, int fieldId, std::string text)
    {
        NPropertyPage& page = sheet.GetActivePage();
        page.SetFieldText(fieldId, std::move(text));
        page.OnFieldChanged(fieldId, sheet.GetServices());
    }
    static void Press(NControlProperties& sheet, int buttonId)
    {
        sheet.GetActivePage().OnButton(buttonId, sheet.GetServices());
    }
    // OK, keeping the failure that held the sheet open.
    void Ok(NControlProperties& sheet) { failure = sheet.PressOk(); }
    void Show(NControlProperties& sheet, std::size_t index) { failure = sheet.ShowPage(index); }

    std::function<void(NControlProperties&)> script;
    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<FileDialogRequest> fileRequests;
    std::optional<FontSettings> fontAnswer;
    std::vector<std::pair<int, std::string>> previews;
    PageCheck failure;
    int runs = 0;

private:
    // A font's size as a 96-dot screen shows a character height of |height| pixels.
    static long NFontPointSizeAt96(std::int32_t height)
    {
        const int pixels = height < 0 ? -height : height;
        return (pixels * 72 + 48) / 96;
    }
};

}  // namespace ZEL::test
