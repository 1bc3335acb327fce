#pragma once
// The OK and Cancel items of a dialog panel: a push button with a caption. The button is disabled until the
// panel waits for input; a release on it outside design mode presses the item, which posts its command to
// the panel view.

#include "ITextWindow.h"
#include "NWidget.h"

#include <memory>
#include <string>

namespace ZEL {

class NMDIMediator : public NWidget {
public:
    static constexpr NSize kMinimumSize{40, 20};

    const std::string& GetCaption() const { return m_caption; }

    void Save(NIniFile& store) override;
    void Load(const NIniFile& store) override;
    bool EditProperties() override;
    void UpdatePlacement() override;
    void AssignFrom(const NWidget& other) override;
    void Enable(bool enable) override;
    void CreateItemWindow(const NRect& deviceRect) override;
    void MoveItemWindow(const NRect& deviceRect) override;

    // Called by the button window on a left-button release; acts only outside design mode and while the
    // button is enabled.
    void Press();

protected:
    NMDIMediator(IItemHost* host, const NIniFile& store);
    NMDIMediator(IItemHost* host, const NRect& rect, std::string caption);
    NMDIMediator(const NMDIMediator& other);

    // The command posted to the panel view: 140 OK, 141 Cancel.
    virtual int GetCommandId() const = 0;

private:
    void LoadOwnKeys(const NIniFile& store);

    std::string m_caption;
    std::unique_ptr<ITextWindow> m_window;
};

}  // namespace ZEL
