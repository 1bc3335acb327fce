#pragma once
// The divider box: a group box with a title. Its interior is not part of it, so the items inside it can be
// clicked and lassoed, and the box is picked at its frame and title.

#include "ITextWindow.h"
#include "NWidget.h"

#include <memory>
#include <string>

namespace ZEL {

class NStaticBox : public NWidget {
public:
    static constexpr NSize kMinimumSize{50, 10};

    NStaticBox(IItemHost* host, const NIniFile& store);
    NStaticBox(IItemHost* host, const NRect& rect, std::string text);
    NStaticBox(const NStaticBox& other);

    const std::string& GetText() const { return m_text; }

    std::unique_ptr<NWidget> Clone() const override;
    void Save(NIniFile& store) override;
    void Load(const NIniFile& store) override;
    int GetType() const override;
    bool IsInside(const NRect& rect) const override;
    bool HitTest(NPoint point) const override;
    bool EditProperties() override;
    void UpdatePlacement() override;
    void AssignFrom(const NWidget& other) override;
    void CreateItemWindow(const NRect& deviceRect) override;
    void MoveItemWindow(const NRect& deviceRect) override;

private:
    void LoadOwnKeys(const NIniFile& store);
    NRect Interior() const;

    std::string m_text;
    std::unique_ptr<ITextWindow> m_window;
};

}  // namespace ZEL
