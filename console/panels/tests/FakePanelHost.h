/*
 * Extends FakeItemHost with the panel side that controller-bound controls need. GetPanelHost
 * returns the host itself, and the same object is also its own control window factory. Every
 * answer is a public field set before the call, and every call is recorded in a field read
 * afterwards. The router, the controller list and the prompt are members reached through the
 * getters. Control windows register a post target in the shared PostTargets when they are built,
 * and display windows go through Made, which counts and remembers each new one. ScopedControlKind
 * puts builders into the ControlKindTable singleton and calls ResetForTests when it is destroyed.
 */
#pragma once
// A panel view for controller-bound items: the item side of FakeItemHost plus the panel's side for controls
// (dialog state, controller name, controllers by name, a router that records and answers, control windows
// with post targets, scripted Edit Type answers and the focus rectangle), and test kinds registered for
// the length of a test.

#include "ControlKindTable.h"
#include "IControlCommandRouter.h"
#include "IControlWindowFactory.h"
#include "IControllerFinder.h"
#include "IPanelHost.h"
#include "NControlCmdUI.h"
#include "NControlNotify.h"
#include "NController.h"

#include "FakeCommandWindows.h"
#include "FakeDisplayWindows.h"
#include "FakeItemHost.h"
#include "PostTargets.h"
#include "ScriptedPrompt.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZEL::test {

// Holds a reference to the test's PostTargets, which must outlive the window. The target is
// registered during construction.
class FakeControlWindow final : public FakeWindow<IControlWindow> {
public:
    FakeControlWindow(platform::PostTargets& targets, const NRect& rect, unsigned id, std::string text,
                      bool unregisterOnClose)
        : FakeWindow(rect), targets(targets), target(targets.Register()), id(id), text(std::move(text)),
          unregisterOnClose(unregisterOnClose)
    {
    }
    ~FakeControlWindow() override
    {
        // When unregisterOnClose is false, the target stays registered after the window is gone.
        if (unregisterOnClose)
            targets.Unregister(target);
    }
    platform::PostTargetId GetPostTarget() const override { return target; }
    unsigned GetControlId() const override { return id; }

    platform::PostTargets& targets;
    platform::PostTargetId target;
    unsigned id;
    std::string text;
    bool unregisterOnClose;
};

class NamedControllers final : public IControllerFinder {
public:
    // An empty name looks up defaultName. A name not in byName, or an empty name with no default
    // entry, gives nullptr. For example, with defaultName "A", Find("") returns the entry for "A".
    NController* Find(const std::string& name) const override
    {
        auto it = byName.find(name.empty() ? defaultName : name);
        return it == byName.end() ? nullptr : it->second;
    }
    std::string GetDefaultControllerName() const override { return defaultName; }

    std::map<std::string, NController*> byName;
    std::string defaultName;
};

class RecordingRouter final : public IControlCommandRouter {
public:
    // Records a copy of the notify and answers handlesNotify, which is false by default.
    bool RouteNotify(const NControlNotify& notify) override
    {
        notifies.push_back(notify);
        return handlesNotify;
    }
    // Only the id is kept. An empty updateAnswer passes back no answer at all.
    std::optional<bool> RouteUpdateUI(const NControlCmdUI& update) override
    {
        updatedIds.push_back(update.GetId());
        return updateAnswer;
    }

    bool handlesNotify = false;
    std::optional<bool> updateAnswer;
    std::vector<NControlNotify> notifies;
    std::vector<unsigned> updatedIds;
};

class FakePanelHost final : public FakeItemHost, public IPanelHost, public IControlWindowFactory {
public:
    explicit FakePanelHost(platform::PostTargets& targets) : targets(targets) {}

    IPanelHost* GetPanelHost() override { return this; }

    bool IsDialogPanel() const override { return dialogPanel; }
    bool HasItemType3Control() const override { return itemType3Control; }
    void SetDialogInputActive(bool on) override { dialogInput = on; }
    // With no activeItems counter set, dialog input stays on.
    void EndDialogInputIfIdle() override
    {
        if (activeItems && activeItems() == 0)
            dialogInput = false;
    }
    std::string GetControllerName(bool useDefault) const override
    {
        // && binds before ?:, so the default name is used only when no panel controller is set and
        // useDefault is true. Otherwise panelController is returned, even when it is empty.
        return panelController.empty() && useDefault ? controllers.defaultName : panelController;
    }
    // A set finder replaces the named controllers entirely.
    const IControllerFinder& GetControllers() const override { return finder ? *finder : controllers; }
    IControlCommandRouter& GetCommandRouter() override { return router; }
    IControlWindowFactory& GetControlWindowFactory() override { return *this; }
    bool RunEditTypeDialog(int& kind, int& dynamicTypeId) override
    {
        // The values passed in are recorded before the answer, so they stay recorded on Cancel. On
        // Cancel, kind and dynamicTypeId are left as they were.
        dialogOpenedOn.push_back({kind, dynamicTypeId});
        if (!editTypeAnswer)
            return false;
        kind = editTypeAnswer->first;
        dynamicTypeId = editTypeAnswer->second;
        return true;
    }
    // Only the left edge is recorded, for example "show 10" for a rect starting at x 10.
    void ShowFocusRect(const NRect& rect) override { focus.push_back("show " + std::to_string(rect.left)); }
    void HideFocusRect() override { focus.push_back("hide"); }
    std::optional<std::string> RunKeyPad(const std::string& value, const std::string& range) override
    {
        ++keyPadRuns;
        keyPadOpenedAt.push_back({value, range});
        return keyPadAnswer;
    }
    void ClosePanelFrame() override { ++closeRequests; }
    platform::IPrompt& GetPrompt() override { return prompt; }

    std::unique_ptr<IControlWindow> CreateMessageWindow(NDynamicControl&, const NRect& rect,
                                                        const std::string& text) override
    {
        // Every message window gets nextControlId, which is never advanced here. Tests set it
        // before each creation whose id must differ.
        auto window = std::make_unique<FakeControlWindow>(targets, rect, nextControlId, text, unregisterWindows);
        lastControlWindow = window.get();
        ++controlWindowsMade;
        return window;
    }
    std::unique_ptr<INeedleMeterWindow> CreateNeedleMeterWindow(NDynamicControl&, const NRect& rect) override
    {
        // Display windows go through Made. Button, jog and rotary windows do not, so they are not
        // counted in controlWindowsMade.
        return Made(lastNeedleWindow, std::make_unique<FakeNeedleWindow>(targets, rect));
    }
    std::unique_ptr<IBarWindow> CreateBarWindow(NDynamicControl&, const NRect& rect) override
    {
        return Made(lastBarWindow, std::make_unique<FakeBarWindow>(targets, rect));
    }
    std::unique_ptr<INumberWindow> CreateNumberWindow(NDynamicControl&, const NRect& rect,
                                                      const FontSettings& font) override
    {
        return Made(lastNumberWindow, std::make_unique<FakeNumberWindow>(targets, rect, font));
    }
    std::unique_ptr<ILampWindow> CreateLampWindow(NDynamicControl&, const NRect& rect) override
    {
        return Made(lastLampWindow, std::make_unique<FakeLampWindow>(targets, rect));
    }
    std::unique_ptr<IMessageTextWindow> CreateMessageTextWindow(NDynamicControl&, const NRect& rect,
                                                                const FontSettings& font) override
    {
        return Made(lastMessageTextWindow, std::make_unique<FakeMessageTextWindow>(targets, rect, font));
    }
    std::unique_ptr<IButtonWindow> CreateButtonWindow(NDynamicControl& control, const NRect& rect, unsigned id,
                                                      const FontSettings& font) override
    {
        auto window = std::make_unique<FakeButtonWindow>(targets, control, rect, id, font);
        lastButtonWindow = window.get();
        return window;
    }
    std::unique_ptr<IJogWindow> CreateJogWindow(NDynamicControl& control, const NRect& rect) override
    {
        auto window = std::make_unique<FakeJogWindow>(targets, control, rect);
        lastJogWindow = window.get();
        return window;
    }
    std::unique_ptr<IRotaryWindow> CreateRotaryWindow(NDynamicControl& control, const NRect& rect) override
    {
        auto window = std::make_unique<FakeRotaryWindow>(targets, control, rect);
        lastRotaryWindow = window.get();
        return window;
    }

    platform::PostTargets& targets;
    bool dialogPanel = false;
    bool itemType3Control = false;
    bool dialogInput = false;
    std::function<int()> activeItems;
    std::string panelController;
    NamedControllers controllers;
    const IControllerFinder* finder = nullptr;  // in place of the named controllers when set
    RecordingRouter router;
    // OK with (kind, dynamic type), or Cancel when empty.
    std::optional<std::pair<int, int>> editTypeAnswer;
    // Holds the (kind, dynamic type) pair each dialog opened on, one per RunEditTypeDialog call.
    std::vector<std::pair<int, int>> dialogOpenedOn;
    std::vector<std::string> focus;
    // The keypad's text on OK, or Cancel when empty.
    std::optional<std::string> keyPadAnswer;
    int keyPadRuns = 0;
    std::vector<std::pair<std::string, std::string>> keyPadOpenedAt;  // value, range
    int closeRequests = 0;
    platform::ScriptedPrompt prompt;
    unsigned nextControlId = 0;
    // Off: a closed window's target stays live, so that only the unsubscribing keeps posts away from it.
    bool unregisterWindows = true;
    FakeControlWindow* lastControlWindow = nullptr;
    FakeButtonWindow* lastButtonWindow = nullptr;
    FakeJogWindow* lastJogWindow = nullptr;
    FakeRotaryWindow* lastRotaryWindow = nullptr;
    // Counts message windows and the five display kinds, but not buttons, jogs or rotaries.
    int controlWindowsMade = 0;
    // The display kinds' windows made last (not owned).
    FakeNeedleWindow* lastNeedleWindow = nullptr;
    FakeBarWindow* lastBarWindow = nullptr;
    FakeNumberWindow* lastNumberWindow = nullptr;
    FakeLampWindow* lastLampWindow = nullptr;
    FakeMessageTextWindow* lastMessageTextWindow = nullptr;

private:
    // Stores the window's address in the given last pointer and counts the window. Ownership
    // passes to the caller, so last stays valid only while the window lives.
    template <class Window>
    std::unique_ptr<Window> Made(Window*& last, std::unique_ptr<Window> window)
    {
        last = window.get();
        ++controlWindowsMade;
        return window;
    }
};

// A kind's builders in the table for the length of a test.
class ScopedControlKind {
public:
    // The same builder is set in both slots of the kind's entry.
    ScopedControlKind(int kind, const ControlKindTable::Builder& builder)
    {
        ControlKindTable::Instance().Set(kind, {builder, builder});
    }
    // Calls ResetForTests rather than removing only this kind. Copying is deleted so that each
    // registration is undone once.
    ~ScopedControlKind() { ControlKindTable::Instance().ResetForTests(); }
    ScopedControlKind(const ScopedControlKind&) = delete;
    ScopedControlKind& operator=(const ScopedControlKind&) = delete;
};

}  // namespace ZEL::test
