#pragma once
// A control standing in for the kinds in window tests: it makes the window of the kind it is told to, records
// every press, drag and release with the jog speed at that moment, and shows a live value that the test sets
// (as a kind would show what its status item holds) when the window asks it to refresh.

#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "NDynamicControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEL::test {

enum class WindowKind { kNeedleMeter, kBar, kNumber, kLamp, kMessageText, kButton, kJog, kRotary };

class RecordingControl final : public NDynamicControl {
public:
    struct Event {
        std::string what;  // "press", "drag" or "release"
        int speed = 0;
        friend bool operator==(const Event&, const Event&) = default;
    };

    // dynamicTypeId: a catalogue type, so that command-UI and sending behave as for a real kind.
    RecordingControl(WindowKind windowKind, int dynamicTypeId, unsigned commandId = 0xFFFF)
        : NDynamicControl(1), windowKind(windowKind), commandId(commandId)
    {
        SetDynamicTypeId(dynamicTypeId);
        LookUpType();
    }
    ~RecordingControl() override
    {
        // As the kinds do: a window still pressed is released before it goes.
        if (button)
            button->ReleasePress();
        if (jog)
            jog->ReleasePress();
    }

    std::unique_ptr<NDynamicControl> Clone() const override { return nullptr; }
    void MoveWindow(const NRect& rect) override
    {
        if (IControlWindow* w = GetWindow())
            w->Move(rect);
    }
    void OnPrimaryUpdate() override
    {
        ++primaryUpdates;
        if (onPrimary)
            onPrimary();
        double value = 0;
        if (subscribes && ReadPrimaryDouble(value)) {
            liveValue = value;
            liveText = std::to_string(value);
        }
        if (meter)
            meter->SetValue(liveValue);
        if (bar)
            bar->SetValue(liveValue);
        if (number)
            number->SetText(liveText);
        if (messageText)
            messageText->SetText(liveText);
    }
    void OnSecondaryUpdate() override { ++secondaryUpdates; }
    bool OnPress() override { return Record("press"); }
    bool OnDrag() override { return Record("drag"); }
    bool OnRelease() override { return Record("release"); }
    bool EditProperties(NControlProperties&, const std::function<bool()>&) override { return false; }
    void Resubscribe() override
    {
        if (subscribes)
            SubscribePrimary(true);
    }
    IControlWindow* GetWindow() const override
    {
        if (meter)
            return meter.get();
        if (bar)
            return bar.get();
        if (number)
            return number.get();
        if (lamp)
            return lamp.get();
        if (messageText)
            return messageText.get();
        if (button)
            return button.get();
        if (jog)
            return jog.get();
        return rotary.get();
    }

    WindowKind windowKind;
    unsigned commandId;
    FontSettings font;
    // Runs first in each refresh of the shown value (to set liveValue and liveText).
    std::function<void()> onPrimary;
    // On: subscribed to its status item, it shows what the controller holds.
    bool subscribes = false;
    double liveValue = 0;
    std::string liveText;
    int primaryUpdates = 0;
    int secondaryUpdates = 0;
    std::vector<Event> events;

    std::unique_ptr<INeedleMeterWindow> meter;
    std::unique_ptr<IBarWindow> bar;
    std::unique_ptr<INumberWindow> number;
    std::unique_ptr<ILampWindow> lamp;
    std::unique_ptr<IMessageTextWindow> messageText;
    std::unique_ptr<IButtonWindow> button;
    std::unique_ptr<IJogWindow> jog;
    std::unique_ptr<IRotaryWindow> rotary;

protected:
    void CreateKindWindow(const NRect& rect) override
    {
        IControlWindowFactory& factory = GetPanel()->GetControlWindowFactory();
        switch (windowKind) {
        case WindowKind::kNeedleMeter: meter = factory.CreateNeedleMeterWindow(*this, rect); break;
        case WindowKind::kBar: bar = factory.CreateBarWindow(*this, rect); break;
        case WindowKind::kNumber: number = factory.CreateNumberWindow(*this, rect, font); break;
        case WindowKind::kLamp: lamp = factory.CreateLampWindow(*this, rect); break;
        case WindowKind::kMessageText: messageText = factory.CreateMessageTextWindow(*this, rect, font); break;
        case WindowKind::kButton: button = factory.CreateButtonWindow(*this, rect, commandId, font); break;
        case WindowKind::kJog: jog = factory.CreateJogWindow(*this, rect); break;
        case WindowKind::kRotary: rotary = factory.CreateRotaryWindow(*this, rect); break;
        }
        Resubscribe();
    }

private:
    bool Record(const std::string& what)
    {
        events.push_back({what, jog ? jog->GetSpeed() : 0});
        return true;
    }
};

}  // namespace ZEL::test
