/*
 * Builds each controller-bound control's window and wraps it in a handle class that implements the
 * interface its control drives. Each handle passes its setters to the window through Do, so one
 * pattern covers all kinds. Its getters fall back to a fixed default when it holds no window. Make
 * is the shared path: it constructs the window from the host, control and rectangle, plus a font
 * or command id where the kind needs them, shows it and hands it to the handle. The button and jog
 * handles release a held press in their destructors. The message-text handle converts font heights
 * on the window's DC, or on the screen's DC when it has no window.
 */
#include "WxControlWindowFactory.h"

#include "ControlWindowHandle.h"
#include "NAnalogMeter.h"
#include "NBarMeter.h"
#include "NButton.h"
#include "NDigitalMeter.h"
#include "NFont.h"
#include "NJogButton.h"
#include "NLed.h"
#include "NMessageDisplay.h"
#include "NRotary.h"
#include "WxFont.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>

namespace ZEL {

namespace {

// The plain message window needs only the base interface, so this handle adds no calls.
class MessageHandle final : public ControlWindowHandle<NMessageDisplay, IControlWindow> {
    using ControlWindowHandle::ControlWindowHandle;
};

// Every setter follows the same forward: the call is wrapped in a lambda and given to Do with the
// window's matching method.
class NeedleMeterHandle final : public ControlWindowHandle<NAnalogMeter, INeedleMeterWindow> {
public:
    using ControlWindowHandle::ControlWindowHandle;
    void SetRange(double a, double b) override { Do([&](NAnalogMeter& w) { w.SetRange(a, b); }); }
    void SetStartAngle(double x) override { Do([&](NAnalogMeter& w) { w.SetStartAngle(x); }); }
    void SetStopAngle(double x) override { Do([&](NAnalogMeter& w) { w.SetStopAngle(x); }); }
    void SetTicks(int n) override { Do([&](NAnalogMeter& w) { w.SetTicks(n); }); }
    void SetBackColour(ColourRef c) override { Do([&](NAnalogMeter& w) { w.SetBackColour(c); }); }
    void SetScaleColour(ColourRef c) override { Do([&](NAnalogMeter& w) { w.SetScaleColour(c); }); }
    void SetNeedleColour(ColourRef c) override { Do([&](NAnalogMeter& w) { w.SetNeedleColour(c); }); }
    void SetValue(double x) override { Do([&](NAnalogMeter& w) { w.SetValue(x); }); }
    void SetTestValue(double x) override { Do([&](NAnalogMeter& w) { w.SetTestValue(x); }); }
};

// The bar meter uses the same forwarding, including its orientation switch.
class BarHandle final : public ControlWindowHandle<NBarMeter, IBarWindow> {
public:
    using ControlWindowHandle::ControlWindowHandle;
    void SetRange(double a, double b) override { Do([&](NBarMeter& w) { w.SetRange(a, b); }); }
    void SetValue(double x) override { Do([&](NBarMeter& w) { w.SetValue(x); }); }
    void SetTestValue(double x) override { Do([&](NBarMeter& w) { w.SetTestValue(x); }); }
    void SetHorizontal(bool on) override { Do([&](NBarMeter& w) { w.SetHorizontal(on); }); }
};

class NumberHandle final : public ControlWindowHandle<NDigitalMeter, INumberWindow> {
public:
    using ControlWindowHandle::ControlWindowHandle;
    void SetText(const std::string& text) override { Do([&](NDigitalMeter& w) { w.SetText(text); }); }
    // With no window, the text read is the handle's own empty m_noText, so a reference can still
    // be returned.
    const std::string& GetText() const override { return m_window ? m_window->GetText() : m_noText; }
    void SetTestText(const std::string& text) override { Do([&](NDigitalMeter& w) { w.SetTestText(text); }); }
    void SetHighlight(bool on) override { Do([&](NDigitalMeter& w) { w.SetHighlight(on); }); }
    void ResetBackground() override { Do([&](NDigitalMeter& w) { w.ResetBackground(); }); }
    // Without a window this returns default-constructed FontSettings.
    FontSettings GetFontSettings() const override { return m_window ? m_window->GetFontSettings() : FontSettings{}; }

private:
    std::string m_noText;
};

class LampHandle final : public ControlWindowHandle<NLed, ILampWindow> {
public:
    using ControlWindowHandle::ControlWindowHandle;
    void SetPictures(const std::string& on, const std::string& off) override
    {
        Do([&](NLed& w) { w.SetPictures(on, off); });
    }
    void SetState(bool on) override { Do([&](NLed& w) { w.SetState(on); }); }
    void Toggle() override { Do([&](NLed& w) { w.Toggle(); }); }
    // Reads false when there is no window.
    bool GetState() const override { return m_window && m_window->GetState(); }
    void SetEnteredLook(bool on) override { Do([&](NLed& w) { w.SetEnteredLook(on); }); }
};

class MessageTextHandle final : public ControlWindowHandle<NMessageDisplay, IMessageTextWindow> {
public:
    using ControlWindowHandle::ControlWindowHandle;
    void SetText(const std::string& text) override { Do([&](NMessageDisplay& w) { w.SetText(text); }); }
    void SetShownText(const std::string& utf8) override { Do([&](NMessageDisplay& w) { w.SetShownText(utf8); }); }
    const std::string& GetText() const override { return m_window ? m_window->GetText() : m_noText; }
    void SetTestText(const std::string& text) override { Do([&](NMessageDisplay& w) { w.SetTestText(text); }); }
    void SetFont(const FontSettings& font) override { Do([&](NMessageDisplay& w) { w.SetFontSettings(font); }); }
    void SetCodePage437(bool on) override { Do([&](NMessageDisplay& w) { w.SetCodePage437(on); }); }
    // Without a window the height is converted on a screen DC; with one, it is converted on the
    // window's client DC, so the result follows that window's DC.
    int HeightToPoints(const FontSettings& settings) override
    {
        if (!m_window) {
            wxScreenDC screen;
            return WxFont::HeightToPoints(settings, screen);
        }
        wxClientDC dc(m_window.get());
        return WxFont::HeightToPoints(settings, dc);
    }
    // The opposite conversion makes the same choice of DC.
    int PointsToHeight(const FontSettings& settings, int points) override
    {
        if (!m_window) {
            wxScreenDC screen;
            return WxFont::PointsToHeight(settings, screen, points);
        }
        wxClientDC dc(m_window.get());
        return WxFont::PointsToHeight(settings, dc, points);
    }

private:
    std::string m_noText;
};

class ButtonHandle final : public ControlWindowHandle<NButton, IButtonWindow> {
public:
    using ControlWindowHandle::ControlWindowHandle;
    // Destroying the handle first calls ReleasePress, so a held press is let go before the handle
    // is gone.
    ~ButtonHandle() override { ReleasePress(); }
    void SetPictures(const std::string& on, const std::string& off) override
    {
        Do([&](NButton& w) { w.SetPictures(on, off); });
    }
    void SetCaptions(const std::string& on, const std::string& off) override
    {
        Do([&](NButton& w) { w.SetCaptions(on, off); });
    }
    void SetFont(const FontSettings& font) override { Do([&](NButton& w) { w.SetFontSettings(font); }); }
    FontSettings GetFontSettings() const override { return m_window ? m_window->GetFontSettings() : FontSettings{}; }
    void SetState(bool on) override { Do([&](NButton& w) { w.SetState(on); }); }
    void Toggle() override { Do([&](NButton& w) { w.Toggle(); }); }
    bool GetState() const override { return m_window && m_window->GetState(); }
    void SetEnteredLook(bool on) override { Do([&](NButton& w) { w.SetEnteredLook(on); }); }
    // Like GetState, this reads false when there is no window.
    bool GetStateToSend() const override { return m_window && m_window->GetStateToSend(); }
    void SetDoubleClickPresses(bool on) override { Do([&](NButton& w) { w.SetDoubleClickPresses(on); }); }
    void ReleasePress() override { Do([&](NButton& w) { w.ReleasePress(); }); }
};

class JogHandle final : public ControlWindowHandle<NJogButton, IJogWindow> {
public:
    using ControlWindowHandle::ControlWindowHandle;
    // As with the button, a held jog press is released when the handle is destroyed.
    ~JogHandle() override { ReleasePress(); }
    void SetDirection(int direction) override { Do([&](NJogButton& w) { w.SetDirection(direction); }); }
    void SetPositive(bool on) override { Do([&](NJogButton& w) { w.SetPositive(on); }); }
    // The speed reads 0 without a window.
    int GetSpeed() const override { return m_window ? m_window->GetSpeed() : 0; }
    void ReleasePress() override { Do([&](NJogButton& w) { w.ReleasePress(); }); }
};

class RotaryHandle final : public ControlWindowHandle<NRotary, IRotaryWindow> {
public:
    using ControlWindowHandle::ControlWindowHandle;
    void SetAngle(double degrees) override { Do([&](NRotary& w) { w.SetAngle(degrees); }); }
    // The angle reads 0.0 without a window.
    double GetAngle() const override { return m_window ? m_window->GetAngle() : 0.0; }
};

// Constructs the window from the given arguments, shows it and gives the pointer to a new handle.
// Every create method except CreateMessageWindow goes through here.
template <class Handle, class Window, class... Args>
std::unique_ptr<Handle> Make(Args&&... args)
{
    auto* window = new Window(std::forward<Args>(args)...);
    window->Show();
    return std::make_unique<Handle>(window);
}

}  // namespace

std::unique_ptr<IControlWindow> WxControlWindowFactory::CreateMessageWindow(NDynamicControl& control,
                                                                            const NRect& deviceRect,
                                                                            const std::string& text)
{
    // The plain message window gets no font parameter, so it starts from NFont's initial settings.
    FontSettings font;
    NFont::InitSettings(font);
    auto* window = new NMessageDisplay(m_host, control, deviceRect, font);
    // The text is set before Show, so the window is first shown with it.
    window->SetText(text);
    window->Show();
    return std::make_unique<MessageHandle>(window);
}

std::unique_ptr<INeedleMeterWindow> WxControlWindowFactory::CreateNeedleMeterWindow(NDynamicControl& control,
                                                                                    const NRect& deviceRect)
{
    return Make<NeedleMeterHandle, NAnalogMeter>(m_host, control, deviceRect);
}

std::unique_ptr<IBarWindow> WxControlWindowFactory::CreateBarWindow(NDynamicControl& control, const NRect& deviceRect)
{
    return Make<BarHandle, NBarMeter>(m_host, control, deviceRect);
}

std::unique_ptr<INumberWindow> WxControlWindowFactory::CreateNumberWindow(NDynamicControl& control,
                                                                          const NRect& deviceRect,
                                                                          const FontSettings& font)
{
    // The font settings go to the digital meter's constructor.
    return Make<NumberHandle, NDigitalMeter>(m_host, control, deviceRect, font);
}

std::unique_ptr<ILampWindow> WxControlWindowFactory::CreateLampWindow(NDynamicControl& control, const NRect& deviceRect)
{
    return Make<LampHandle, NLed>(m_host, control, deviceRect);
}

std::unique_ptr<IMessageTextWindow> WxControlWindowFactory::CreateMessageTextWindow(NDynamicControl& control,
                                                                                    const NRect& deviceRect,
                                                                                    const FontSettings& font)
{
    return Make<MessageTextHandle, NMessageDisplay>(m_host, control, deviceRect, font);
}

std::unique_ptr<IButtonWindow> WxControlWindowFactory::CreateButtonWindow(NDynamicControl& control,
                                                                          const NRect& deviceRect, unsigned commandId,
                                                                          const FontSettings& font)
{
    // The command id and the font go to NButton's constructor, in that order after the rectangle.
    return Make<ButtonHandle, NButton>(m_host, control, deviceRect, commandId, font);
}

std::unique_ptr<IJogWindow> WxControlWindowFactory::CreateJogWindow(NDynamicControl& control, const NRect& deviceRect)
{
    return Make<JogHandle, NJogButton>(m_host, control, deviceRect);
}

std::unique_ptr<IRotaryWindow> WxControlWindowFactory::CreateRotaryWindow(NDynamicControl& control,
                                                                          const NRect& deviceRect)
{
    return Make<RotaryHandle, NRotary>(m_host, control, deviceRect);
}

}  // namespace ZEL
