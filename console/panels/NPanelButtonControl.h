#pragma once
// A button that opens another panel (kind 18): it keeps the panel file's path, and a press hands itself to
// the shell's routing, whose panel manager opens the panel. It never sends to the controller.

#include "NButtonControl.h"

#include <string>

namespace ZEL {

class NPanelButtonControl final : public NButtonControl {
public:
    explicit NPanelButtonControl(int kind) : NButtonControl(kind) {}
    NPanelButtonControl(const NPanelButtonControl& other) = default;

    std::unique_ptr<NDynamicControl> Clone() const override;
    bool OnPress() override;
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void CopyFrom(const NDynamicControl& other) override;

    const std::string& GetPanelPath() const { return m_panelPath; }

private:
    std::string m_panelPath;  // Windows-1252, as the panel file holds it
};

}  // namespace ZEL
