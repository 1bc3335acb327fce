/*
 * Provides fake windows for the display kinds. Each one stores what its control sets, so tests can
 * read the text, value, range or state directly. The shared base registers a post target on
 * construction and unregisters it on destruction, so the status cache's notices can reach the
 * window only while it exists. While testMode is true, the number and message windows ignore live
 * text but still store test text.
 */
#pragma once
// The display kinds' windows for core tests: each records what its control gave it and keeps a post target
// for the status cache's notices. The bar and needle windows hold their values through the same models the
// real windows draw from, so a refused angle or a clamped value shows as it would on the screen. Test mode
// is set by the test, as the view sets it.

#include "BarMeterModel.h"
#include "IBarWindow.h"
#include "ILampWindow.h"
#include "IMessageTextWindow.h"
#include "INeedleMeterWindow.h"
#include "INumberWindow.h"
#include "NeedleMeterModel.h"

#include "FakeItemHost.h"
#include "PostTargets.h"

#include <string>
#include <utility>

namespace ZEL::test {

// Every display fake reports control id 0xFFFF; the post target, not the id, is what identifies
// the window to the cache.
template <class Interface>
class FakeDisplayWindow : public FakeWindow<Interface> {
public:
    FakeDisplayWindow(platform::PostTargets& targets, const NRect& rect)
        : FakeWindow<Interface>(rect), m_targets(targets), m_target(targets.Register())
    {
    }
    ~FakeDisplayWindow() override { m_targets.Unregister(m_target); }
    platform::PostTargetId GetPostTarget() const override { return m_target; }
    unsigned GetControlId() const override { return 0xFFFF; }

    bool testMode = false;

private:
    platform::PostTargets& m_targets;
    platform::PostTargetId m_target;
};

class FakeNumberWindow final : public FakeDisplayWindow<INumberWindow> {
public:
    FakeNumberWindow(platform::PostTargets& targets, const NRect& rect, const FontSettings& font)
        : FakeDisplayWindow(targets, rect), font(font)
    {
    }
    // In test mode the live text is dropped, so a poll cannot overwrite what the designer sees.
    void SetText(const std::string& newText) override
    {
        if (!testMode)
            text = newText;
    }
    const std::string& GetText() const override { return text; }
    void SetTestText(const std::string& newText) override { testText = newText; }
    void SetHighlight(bool on) override { highlighted = on; }
    void ResetBackground() override { highlighted = false; }
    FontSettings GetFontSettings() const override { return font; }

    FontSettings font;
    std::string text;
    std::string testText;
    bool highlighted = false;
};

class FakeBarWindow final : public FakeDisplayWindow<IBarWindow> {
public:
    using FakeDisplayWindow::FakeDisplayWindow;
    // The range goes to the model, which clamps later values, and is also kept as the plain pair
    // so tests can read it.
    void SetRange(double a, double b) override
    {
        model.SetRange(a, b);
        range = {a, b};
    }
    void SetValue(double value) override { model.SetValue(value); }
    // The model gets the test value, and a copy is kept for tests to read back.
    void SetTestValue(double value) override
    {
        model.SetTestValue(value);
        testValue = value;
    }
    void SetHorizontal(bool on) override { model.SetHorizontal(on); }

    BarMeterModel model;
    std::pair<double, double> range{0.0, 0.0};
    double testValue = 0.0;
};

class FakeNeedleWindow final : public FakeDisplayWindow<INeedleMeterWindow> {
public:
    using FakeDisplayWindow::FakeDisplayWindow;
    void SetRange(double a, double b) override { model.SetRange(a, b); }
    void SetStartAngle(double degrees) override { model.SetStartAngle(degrees); }
    void SetStopAngle(double degrees) override { model.SetStopAngle(degrees); }
    void SetTicks(int ticks) override { model.SetTicks(ticks); }
    void SetBackColour(ColourRef colour) override { back = colour; }
    void SetScaleColour(ColourRef colour) override { scale = colour; }
    void SetNeedleColour(ColourRef colour) override { needle = colour; }
    void SetValue(double value) override { model.SetValue(value); }
    void SetTestValue(double value) override { model.SetTestValue(value); }

    NeedleMeterModel model;
    ColourRef back = 0;
    ColourRef scale = 0;
    ColourRef needle = 0;
};

class FakeLampWindow final : public FakeDisplayWindow<ILampWindow> {
public:
    using FakeDisplayWindow::FakeDisplayWindow;
    void SetPictures(const std::string& on, const std::string& off) override
    {
        onPath = on;
        offPath = off;
        ++pictureLoads;
    }
    // Setting a state turns the entered look off and enables the window; only Enable(false) makes
    // it show nothing.
    void SetState(bool on) override
    {
        enteredLook = false;
        state = on;
        Enable(true);
    }
    // Toggling also enables the window, just as SetState does.
    void Toggle() override
    {
        state = !state;
        Enable(true);
    }
    bool GetState() const override { return state; }
    void SetEnteredLook(bool on) override { enteredLook = on; }

    std::string onPath;
    std::string offPath;
    int pictureLoads = 0;
    bool state = false;
    bool enteredLook = false;
};

class FakeMessageTextWindow final : public FakeDisplayWindow<IMessageTextWindow> {
public:
    FakeMessageTextWindow(platform::PostTargets& targets, const NRect& rect, const FontSettings& font)
        : FakeDisplayWindow(targets, rect), font(font)
    {
    }
    // Raw Windows-1252 or code page 437 bytes go through SetText and clear shownText. SetShownText
    // stores UTF-8 and sets the flag, so the flag always tells which setter wrote the current
    // text.
    void SetText(const std::string& newText) override
    {
        if (!testMode) {
            text = newText;
            shownText = false;
        }
    }
    void SetShownText(const std::string& utf8) override
    {
        if (!testMode) {
            text = utf8;
            shownText = true;
        }
    }
    const std::string& GetText() const override { return text; }
    void SetTestText(const std::string& newText) override { testText = newText; }
    void SetFont(const FontSettings& newFont) override { font = newFont; }
    void SetCodePage437(bool on) override { codePage437 = on; }
    // A screen of 96 dots per inch whose fonts have no internal leading and a cell as tall as asked.
    int HeightToPoints(const FontSettings& settings) override
    {
        // A negative height is taken by its magnitude. With +48, half of 96, the division rounds:
        // 13 pixels give (936 + 48) / 96 = 10 points.
        const int pixels = settings.height < 0 ? -settings.height : settings.height;
        return (pixels * 72 + 48) / 96;
    }
    // With +36, half of 72, the division rounds: 10 points give (960 + 36) / 72 = 13 pixels.
    int PointsToHeight(const FontSettings&, int points) override { return (points * 96 + 36) / 72; }

    FontSettings font;
    std::string text;
    std::string testText;
    bool codePage437 = false;
    bool shownText = false;   // text is UTF-8 as shown, not Windows-1252
};

}  // namespace ZEL::test
