#pragma once
// A command control kind for tests, shaped like the button kinds: its window (the panel's message window)
// is subscribed to the status item and the secondary item, shows the last value it read and is enabled by
// command-UI; a press is routed first and sent when no handler takes it. It hands the status index and a
// caption across Edit Type; a second shape (keepsCaption false) hands the index and a test value instead.

#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NCCPMessage.h"
#include "NDynamicControl.h"
#include "NIniFile.h"
#include "NMemento.h"

#include <memory>
#include <optional>
#include <string>

namespace ZEL::test {

class TestControl final : public NDynamicControl {
public:
    TestControl(int kind, bool keepsCaption) : NDynamicControl(kind), keepsCaption(keepsCaption) {}
    // The settings, without window.
    TestControl(const TestControl& other)
        : NDynamicControl(other),
          keepsCaption(other.keepsCaption),
          caption(other.caption),
          testValue(other.testValue),
          editChanges(other.editChanges)
    {
    }

    static std::unique_ptr<NDynamicControl> Button(int kind, const NRect&)
    {
        return std::make_unique<TestControl>(kind, true);
    }
    static std::unique_ptr<NDynamicControl> Display(int kind, const NRect&)
    {
        return std::make_unique<TestControl>(kind, false);
    }

    std::unique_ptr<NDynamicControl> Clone() const override { return std::make_unique<TestControl>(*this); }
    void MoveWindow(const NRect& rect) override
    {
        if (window)
            window->Move(rect);
    }
    void OnPrimaryUpdate() override
    {
        double value = 0;
        shown = ReadPrimaryDouble(value) ? std::optional<double>(value) : std::nullopt;
        ++primaryUpdates;
    }
    void OnSecondaryUpdate() override { UpdateCommandUI(); }
    bool OnPress() override
    {
        if (!RouteNotify())
            SendCommand();
        return true;
    }
    void Save(NIniFile& store) const override
    {
        NDynamicControl::Save(store);
        store.PutString("Caption", caption);
    }
    void Load(const NIniFile& store) override
    {
        NDynamicControl::Load(store);
        store.GetString("Caption", caption, "");
    }
    void SaveToMemento(NMemento& memento) const override
    {
        memento.PutInt(kMementoStatusIndex, GetIndex());
        if (keepsCaption)
            memento.PutString(kMementoOnCaption, caption);
        else
            memento.PutDouble(kMementoTestValue, testValue);
    }
    void RestoreFromMemento(const NMemento& memento) override
    {
        int index = 0;
        if (memento.GetInt(kMementoStatusIndex, index))
            SetIndex(index);
        if (keepsCaption)
            memento.GetString(kMementoOnCaption, caption);
        else
            memento.GetDouble(kMementoTestValue, testValue);
    }
    bool EditProperties(NControlProperties&, const std::function<bool()>& runSheet) override
    {
        return runSheet() && editChanges;
    }
    void AppendCommandArgs(NCCPMessage& message) const override
    {
        message.PutInt(GetCommandCode());
        message.PutInt(GetIndex());
    }
    void Resubscribe() override
    {
        SubscribePrimary(true);
        SubscribeSecondary(true);
    }
    IControlWindow* GetWindow() const override { return window.get(); }

    bool keepsCaption;
    std::string caption;
    double testValue = 0;
    bool editChanges = false;
    std::optional<double> shown;
    int primaryUpdates = 0;
    std::unique_ptr<IControlWindow> window;

protected:
    void CreateKindWindow(const NRect& rect) override
    {
        window = GetPanel()->GetControlWindowFactory().CreateMessageWindow(*this, rect, "test");
        Resubscribe();
    }
};

}  // namespace ZEL::test
