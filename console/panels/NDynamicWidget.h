#pragma once
// The controller-bound panel item: an item like the static ones (placed, moved, selected, saved by the
// designer) that owns one controller-bound control and forwards to it. Its type is chosen in the Edit Type
// dialog; changing the kind or the dynamic type replaces the control, carrying what a memento can.

#include "NDynamicControl.h"
#include "NWidget.h"

#include <memory>

namespace ZEL {

class IPanelHost;

class NDynamicWidget final : public NWidget {
public:
    static constexpr NSize kMinimumSize{10, 10};

    // From a section: "Imp" names the control's kind. A kind outside 1 to 20 throws std::invalid_argument,
    // which drops the item.
    NDynamicWidget(IItemHost* host, const NIniFile& store);
    // A new item, without control until a type is chosen.
    NDynamicWidget(IItemHost* host, const NRect& rect);
    NDynamicWidget(const NDynamicWidget& other);

    NDynamicControl* GetControl() const { return m_control.get(); }

    std::unique_ptr<NWidget> Clone() const override;
    void Save(NIniFile& store) override;
    int GetType() const override;
    bool EditProperties() override;
    bool CanEditType() const override { return true; }
    // Runs the Edit Type dialog; true when the control was replaced.
    bool EditType() override;
    // Edit Type with the item marked by a focus rectangle while the dialog runs.
    bool EditTypeWithFocus();
    // A new control of the same kind, type and index with its kind's defaults, its window made at once.
    void RebuildControl() override;
    void Scale(double factor, bool apply) override;
    void SetDesignMode(bool on) override;
    void Select(bool selected, bool primary) override;
    void UpdatePlacement() override;
    void AssignFrom(const NWidget& other) override;
    // Takes the other item's rectangle and id and a copy of its whole control, whatever its kind, with the
    // window made anew in this item's design mode and selection. Undo of a type edit brings the old control
    // back with it.
    void RestoreFrom(const NDynamicWidget& other);
    bool CanToggleValue() const override;
    void ToggleValue() override;
    bool IsActive() const override;
    void ResetActive() override;
    void AppendValue(NCCPMessage& message) override;
    void Enable(bool enable) override;
    int GetStatusItem() const override;
    void CreateItemWindow(const NRect& deviceRect) override;
    void MoveItemWindow(const NRect& deviceRect) override;

private:
    IPanelHost* GetPanelHost() const;
    // The control's window at the item's place, with the item's design mode and selection.
    void CreateControlWindow(const NRect& deviceRect);

    std::unique_ptr<NDynamicControl> m_control;
};

}  // namespace ZEL
