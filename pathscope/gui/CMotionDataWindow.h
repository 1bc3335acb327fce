#pragma once
// The Motion Data window as the main window keeps it: made over the render view's place on the screen when the
// translator asks for it, filled and emptied from the notifications, destroyed with the next one or the frame.

#include "CMotionDataDlg.h"
#include "IMotionDataWindow.h"

class CMotionDataWindow final : public IMotionDataWindow {
public:
    CMotionDataWindow(wxWindow& renderView, platform::IPrompt& prompt,
                      CMotionDataDlg::SavePathChooser chooseSavePath = CMotionDataDlg::ChooseSavePath);
    ~CMotionDataWindow() override;

    bool Exists() const override { return m_dialog != nullptr; }
    void Recreate() override;
    void Append(std::string_view text) override;
    void Clear() override;

    CMotionDataDlg* Dialog() const { return m_dialog; }

private:
    void Destroy();

    wxWindow& m_renderView;
    platform::IPrompt& m_prompt;
    CMotionDataDlg::SavePathChooser m_chooseSavePath;
    CMotionDataDlg* m_dialog = nullptr;  // destroyed through wx
};
