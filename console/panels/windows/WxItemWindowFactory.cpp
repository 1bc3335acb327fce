/*
 * Makes the windows of the panel's static items. Boxes and labels are returned as NBoxCtrlImp and
 * NLabel objects themselves, built on the host. Pictures and plain buttons are real windows: they
 * are shown at once and handed out behind a WindowHandle that forwards calls through Do.
 */
#include "WxItemWindowFactory.h"

#include "ControlWindowHandle.h"
#include "NBoxCtrlImp.h"
#include "NLabel.h"
#include "NPicture.h"
#include "NSimpleButton.h"

namespace ZEL {

namespace {

class PictureHandle final : public WindowHandle<NPicture, IPictureWindow> {
public:
    using WindowHandle::WindowHandle;
    void LoadPicture(const std::string& fileName) override { Do([&](NPicture& w) { w.LoadPicture(fileName); }); }
};

class SimpleButtonHandle final : public WindowHandle<NSimpleButton, ITextWindow> {
public:
    using WindowHandle::WindowHandle;
    void SetText(const std::string& text) override { Do([&](NSimpleButton& w) { w.SetCaption(text); }); }
};

}  // namespace

std::unique_ptr<ITextWindow> WxItemWindowFactory::CreateBoxWindow(NStaticBox&, const NRect& deviceRect,
                                                                  const std::string& text)
{
    // The NStaticBox goes unused; the box is built from the host, rectangle and text alone.
    return std::make_unique<NBoxCtrlImp>(m_host, deviceRect, text);
}

std::unique_ptr<ILabelWindow> WxItemWindowFactory::CreateLabelWindow(NStaticText&, const NRect& deviceRect)
{
    // The NStaticText likewise goes unused; the label is built from the host and rectangle alone.
    return std::make_unique<NLabel>(m_host, deviceRect);
}

std::unique_ptr<IPictureWindow> WxItemWindowFactory::CreatePictureWindow(NStaticBitmap& item, const NRect& deviceRect)
{
    auto* window = new NPicture(m_host, item, deviceRect);
    window->Show();
    return std::make_unique<PictureHandle>(window);
}

std::unique_ptr<ITextWindow> WxItemWindowFactory::CreateButtonWindow(NMDIMediator& item, const NRect& deviceRect,
                                                                     const std::string& caption)
{
    auto* window = new NSimpleButton(m_host, item, deviceRect, caption);
    // The button is disabled before it is shown, so it first draws greyed.
    window->Disable();
    window->Show();
    return std::make_unique<SimpleButtonHandle>(window);
}

}  // namespace ZEL
