#pragma once
// A command button (kinds 6, 14, 15, 16; the base of the moment, panel and panel-close buttons): an on and
// an off picture and caption, shown by the status item's state when the type has one. A press goes to the
// shell's routing first and is sent as the type's command only when no handler takes it. Buttons of an
// application variable send the variable and the state asked for.

#include "FontSettings.h"
#include "IButtonWindow.h"
#include "NDynamicControl.h"

#include <memory>
#include <string>

namespace ZEL {

class NPanelPathPage;

class NButtonControl : public NDynamicControl {
public:
    // Read as Run Job: two ids that no longer exist in the catalogue.
    static constexpr int kRunJobType = 28;
    static constexpr const char* kReadCaption = "Command";

    // A new button: empty captions, which the type's name fills once the type is known.
    explicit NButtonControl(int kind);
    NButtonControl(const NButtonControl& other);
    ~NButtonControl() override;

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    void OnPrimaryUpdate() override;
    void OnSecondaryUpdate() override;
    bool OnPress() override;
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    void RestoreFromMemento(const NMemento& memento) override;
    void SaveToMemento(NMemento& memento) const override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void ApplySettings() override;
    void CopyFrom(const NDynamicControl& other) override;
    int GetNotifyItem() const override { return GetSecondaryItem(); }
    int GetNotifyIndex() const override { return GetCommandCode(); }
    void AppendCommandArgs(NCCPMessage& message) const override;
    bool CanToggle() const override { return GetStatusItem() != 0; }
    void Toggle() override;
    void Resubscribe() override;
    void OnTypeLoaded(const NDynamicTypeInfo& type) override;
    IControlWindow* GetWindow() const override { return m_window.get(); }

    const std::string& GetOnPicture() const { return m_onPicture; }
    const std::string& GetOffPicture() const { return m_offPicture; }
    const std::string& GetOnCaption() const { return m_onCaption; }
    const std::string& GetOffCaption() const { return m_offCaption; }
    const FontSettings& GetFontSettings() const { return m_font; }
    unsigned GetWindowId() const { return m_windowId; }

protected:
    void CreateKindWindow(const NRect& deviceRect) override;
    IButtonWindow* GetButtonWindow() const { return m_window.get(); }
    // A press still held on the window ends first, so that a kind that sends on release sends it before its
    // window goes. Kinds that send on release call it from their own destructor (their release runs only
    // while they are still themselves).
    void ReleaseWindowPress();
    bool IsTestMode() const { return m_window && m_window->IsTestMode(); }
    // The picture, text and font pages, "Variable" for an application variable unless a path page is given,
    // and the path page shown first; runs the sheet and takes back what changed (true when anything did).
    bool RunButtonPages(NControlProperties& sheet, const std::function<bool()>& runSheet,
                        NPanelPathPage* pathPage);

private:
    void ShowPicturesAndCaptions();

    std::unique_ptr<IButtonWindow> m_window;
    std::string m_onPicture;
    std::string m_offPicture;
    std::string m_onCaption;
    std::string m_offCaption;
    FontSettings m_font;
    unsigned m_windowId = 0;
};

}  // namespace ZEL
