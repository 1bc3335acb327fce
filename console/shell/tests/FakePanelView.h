#pragma once
// A panel view for document tests: the panels' fake item host for the items, and a record of what the
// document told the view (selection, controller name, modes, changes, repaints), with a scripted fit size and
// controller.

#include "IPanelView.h"
#include "NWidget.h"

#include "FakeItemHost.h"

#include <string>
#include <vector>

namespace ZEL::test {

class FakePanelView final : public IPanelView {
public:
    IItemHost& GetItemHost() override { return host; }
    void ClearSelection(bool force) override
    {
        clears.push_back(force);
        selected.clear();
    }
    void SelectItem(NWidget& item) override { selected.push_back(item.GetId()); }
    void SetControllerName(const std::string& name) override { controllerName = name; }
    NController* GetController() override { return controller; }
    void SetDesignMode(bool on) override { designModes.push_back(on); }
    void SetTestMode(bool on) override { testModes.push_back(on); }
    void OnDocumentChanged() override { ++changes; }
    void RepaintAll() override { ++repaints; }
    NSize GetFitSize() const override { return fitSize; }
    void OnInitialUpdate() override { ++initialUpdates; }
    void FitFrameToPanel() override {}
    void ShowSelection(bool show) override { shownSelection.push_back(show); }

    FakeItemHost host;
    std::vector<bool> clears;
    std::vector<int> selected;
    std::string controllerName = "(never set)";
    NController* controller = nullptr;
    std::vector<bool> designModes;
    std::vector<bool> testModes;
    int changes = 0;
    int repaints = 0;
    NSize fitSize{600, 600};
    int initialUpdates = 0;
    std::vector<bool> shownSelection;
};

}  // namespace ZEL::test
