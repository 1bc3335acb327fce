#pragma once
// The stand-in of a control kind that is not built yet: it keeps the base keys and carries every other key
// line of its section through a save unchanged, so that a panel saved meanwhile loses nothing. It subscribes
// nothing and sends nothing; its window is a message window naming the kind and the dynamic type.

#include "IControlWindow.h"
#include "NDynamicControl.h"

#include <memory>
#include <string>
#include <vector>

namespace ZEL {

class NPendingControl final : public NDynamicControl {
public:
    explicit NPendingControl(int kind) : NDynamicControl(kind) {}
    NPendingControl(const NPendingControl& other);

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void CopyFrom(const NDynamicControl& other) override;
    void Resubscribe() override {}
    IControlWindow* GetWindow() const override { return m_window.get(); }

    const std::vector<std::string>& GetCarriedLines() const { return m_carriedLines; }
    // What the message window shows: the kind's display name and the type's name.
    std::string GetDescription() const;

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    std::vector<std::string> m_carriedLines;
    std::unique_ptr<IControlWindow> m_window;
};

}  // namespace ZEL
