#pragma once
// Windows of the command kinds for core tests: a button, a jog arrow and a rotary knob that keep what the
// control sets and turn scripted mouse actions into the control's press, drag and release the way the
// panel's windows do. The button presses on a button down, releases on every button up and presses on a
// double click only when double clicks press; the arrow gives the speed of the point it is pressed or
// dragged at. Deleting a fake never releases: what a control must do before it deletes its window shows.

#include "IButtonWindow.h"
#include "IJogWindow.h"
#include "IRotaryWindow.h"
#include "JogArrowModel.h"
#include "NDynamicControl.h"

#include "FakeItemHost.h"
#include "PostTargets.h"

#include <string>

namespace ZEL::test {

template <class Interface>
class FakeCommandWindow : public FakeWindow<Interface> {
public:
    FakeCommandWindow(platform::PostTargets& targets, NDynamicControl& control, const NRect& rect, unsigned id)
        : FakeWindow<Interface>(rect), targets(targets), target(targets.Register()), id(id), control(control)
    {
    }
    ~FakeCommandWindow() override { targets.Unregister(target); }
    platform::PostTargetId GetPostTarget() const override { return target; }
    unsigned GetControlId() const override { return id; }
    bool IsTestMode() const override { return testMode; }

    platform::PostTargets& targets;
    platform::PostTargetId target;
    unsigned id;
    NDynamicControl& control;
    bool testMode = false;
};

class FakeButtonWindow final : public FakeCommandWindow<IButtonWindow> {
public:
    FakeButtonWindow(platform::PostTargets& targets, NDynamicControl& control, const NRect& rect, unsigned id,
                     const FontSettings& font)
        : FakeCommandWindow(targets, control, rect, id), font(font)
    {
    }

    void SetPictures(const std::string& on, const std::string& off) override
    {
        onPicture = on;
        offPicture = off;
    }
    void SetCaptions(const std::string& on, const std::string& off) override
    {
        onCaption = on;
        offCaption = off;
    }
    void SetFont(const FontSettings& newFont) override
    {
        font = newFont;
        ++fontsSet;
    }
    FontSettings GetFontSettings() const override { return font; }
    void SetState(bool on) override
    {
        enteredLook = false;
        shownState = on;
        state.enabled = true;
    }
    void Toggle() override
    {
        shownState = !shownState;
        state.enabled = true;
    }
    bool GetState() const override { return shownState; }
    void SetEnteredLook(bool on) override { enteredLook = on; }
    bool GetStateToSend() const override { return enteredLook ? shownState : !shownState; }
    void SetDoubleClickPresses(bool on) override { doubleClickPresses = on; }
    void ReleasePress() override
    {
        if (!pressed)
            return;
        pressed = false;
        control.OnRelease();
    }
    void Enable(bool enable) override
    {
        if (!enable)
            enteredLook = false;
        state.enabled = enable;
    }

    // The mouse outside design mode; a disabled window takes no clicks.
    void LeftDown()
    {
        if (!state.enabled)
            return;
        pressed = true;
        control.OnPress();
    }
    void LeftUp()
    {
        pressed = false;
        control.OnRelease();
    }
    void DoubleClick()
    {
        if (!doubleClickPresses || !state.enabled)
            return;
        pressed = true;
        control.OnPress();
    }

    std::string onPicture, offPicture, onCaption, offCaption;
    FontSettings font;
    int fontsSet = 0;
    bool shownState = true;
    bool enteredLook = false;
    bool doubleClickPresses = false;
    bool pressed = false;
};

class FakeJogWindow final : public FakeCommandWindow<IJogWindow> {
public:
    static constexpr unsigned kWindowId = 137;

    FakeJogWindow(platform::PostTargets& targets, NDynamicControl& control, const NRect& rect)
        : FakeCommandWindow(targets, control, rect, kWindowId)
    {
        model.Resize(rect.right - rect.left, rect.bottom - rect.top);
    }

    void SetDirection(int direction) override { model.SetDirection(direction); }
    void SetPositive(bool positive) override { model.SetPositive(positive); }
    int GetSpeed() const override { return speed; }
    void ReleasePress() override
    {
        if (!pressed)
            return;
        pressed = false;
        speed = 0;
        control.OnRelease();
    }
    void Enable(bool enable) override
    {
        if (!enable)
            ReleasePress();
        state.enabled = enable;
    }

    // The mouse outside design mode, at a point of the window's client area.
    void PressAt(NPoint point)
    {
        if (pressed || !state.enabled || !model.Contains(point))
            return;
        speed = model.SpeedAt(point);
        pressed = true;
        control.OnPress();
    }
    void DragTo(NPoint point)
    {
        if (!pressed)
            return;
        if (!model.Contains(point)) {
            ReleasePress();  // dragged off the arrow
            return;
        }
        const int now = model.SpeedAt(point);
        if (now == speed)
            return;
        speed = now;
        control.OnDrag();
    }
    void LeftUp() { ReleasePress(); }

    JogArrowModel model;
    int speed = 0;
    bool pressed = false;
};

class FakeRotaryWindow final : public FakeCommandWindow<IRotaryWindow> {
public:
    static constexpr unsigned kWindowId = 0xFFFF;

    FakeRotaryWindow(platform::PostTargets& targets, NDynamicControl& control, const NRect& rect)
        : FakeCommandWindow(targets, control, rect, kWindowId)
    {
    }
    void SetAngle(double degrees) override { angle = degrees; }
    double GetAngle() const override { return angle; }

    double angle = 45.0;
};

}  // namespace ZEL::test
