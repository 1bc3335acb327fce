/*
 * Stands in for the panel view that items talk to. FakeItemHost answers coordinate, repaint,
 * command, tracking and property-sheet calls by recording them in public fields that tests read
 * afterwards. Item windows come from its FakeWindowFactory member, which keeps a non-owning
 * pointer to the last window of each kind it made. Each fake window keeps its rect, enabled flag
 * and move count in a FakeWindowState. A test scripts a drag by filling drag before the item
 * starts tracking, and a property sheet by setting sheetAnswer before the item opens one.
 */
#pragma once
// A panel view for item tests: scroll origin, screen size, repaint requests, posted commands, scripted drags
// and property sheets, and item windows that remember what they were told.

#include "IItemHost.h"
#include "IItemWindowFactory.h"
#include "IPropertySheetRunner.h"
#include "NControlProperties.h"
#include "PControlTracker.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ZEL::test {

// A plain record of a fake window's placement, where moves counts Move calls. A test can tell a
// window that was placed once at creation (0) from one that was moved afterwards.
struct FakeWindowState {
    NRect rect;
    bool enabled = true;
    int moves = 0;
};

// What every fake item window remembers: where it stands and whether it is enabled.
template <typename Window>
class FakeWindow : public Window {
public:
    // The state is assigned after the Window base is built. The move count starts at zero, so the
    // creation rect does not count as a move.
    explicit FakeWindow(const NRect& rect, bool enabled = true) { state = {rect, enabled, 0}; }
    void Move(const NRect& deviceRect) override
    {
        state.rect = deviceRect;
        ++state.moves;
    }
    void Enable(bool enable) override { state.enabled = enable; }
    bool IsEnabled() const override { return state.enabled; }

    FakeWindowState state;
};

class FakeTextWindow : public FakeWindow<ITextWindow> {
public:
    FakeTextWindow(const NRect& rect, std::string text, bool enabled)
        : FakeWindow(rect, enabled), text(std::move(text))
    {
    }
    void SetText(const std::string& newText) override { text = newText; }

    std::string text;
};

class FakeLabelWindow : public FakeWindow<ILabelWindow> {
public:
    using FakeWindow::FakeWindow;
    void SetText(const std::string& newText) override { text = newText; }
    void SetFont(const FontSettings& newFont) override { font = newFont; }
    FontSettings GetFontSettings() const override { return font; }
    // Each character 7 units wide, each line as tall as the font.
    NSize MeasureText() const override
    {
        // A '\r' adds no width and a '\n' starts a new line. So "ab\r\ncde" measures 3 characters
        // by 2 lines, giving {21, 2 * font.height}.
        int lines = 1;
        int longest = 0;
        int current = 0;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else if (c != '\r') {
                longest = std::max(longest, ++current);
            }
        }
        // Both products are taken in long long before SaturateToInt turns them back into int.
        return {SaturateToInt(7LL * longest), SaturateToInt(static_cast<long long>(lines) * font.height)};
    }
    // Counts lines by '\r' and divides with truncation. "Spindle\r\nload" at a height of 41 gives
    // 2 lines and a font height of 20.
    void FitFontToHeight(int height) override
    {
        int lines = 1;
        for (char c : text)
            lines += c == '\r';
        font.height = height / lines;
    }

    std::string text;
    FontSettings font;
};

class FakePictureWindow : public FakeWindow<IPictureWindow> {
public:
    using FakeWindow::FakeWindow;
    void LoadPicture(const std::string& fileName) override { loaded.push_back(fileName); }

    std::vector<std::string> loaded;
};

class FakeWindowFactory : public IItemWindowFactory {
public:
    // Each Create method keeps a raw pointer to the window it hands over. The caller owns the
    // window, so the pointer is only valid while that window lives.
    std::unique_ptr<ITextWindow> CreateBoxWindow(NStaticBox&, const NRect& rect, const std::string& text) override
    {
        auto window = std::make_unique<FakeTextWindow>(rect, text, true);
        lastBox = window.get();
        return window;
    }
    std::unique_ptr<ILabelWindow> CreateLabelWindow(NStaticText&, const NRect& rect) override
    {
        auto window = std::make_unique<FakeLabelWindow>(rect);
        lastLabel = window.get();
        // Only label windows are counted.
        ++labelWindowsMade;
        return window;
    }
    std::unique_ptr<IPictureWindow> CreatePictureWindow(NStaticBitmap&, const NRect& rect) override
    {
        auto window = std::make_unique<FakePictureWindow>(rect);
        lastPicture = window.get();
        return window;
    }
    std::unique_ptr<ITextWindow> CreateButtonWindow(NMDIMediator&, const NRect& rect,
                                                    const std::string& caption) override
    {
        // Button windows start disabled, unlike box windows.
        auto window = std::make_unique<FakeTextWindow>(rect, caption, false);
        lastButton = window.get();
        return window;
    }

    FakeTextWindow* lastBox = nullptr;
    FakeLabelWindow* lastLabel = nullptr;
    int labelWindowsMade = 0;
    FakePictureWindow* lastPicture = nullptr;
    FakeTextWindow* lastButton = nullptr;
};

// One step of a scripted drag.
struct DragStep {
    // kEscape and kCaptureLost both end in Cancel. ctrl is read only for kRelease.
    enum Kind { kMove, kRelease, kEscape, kCaptureLost } kind;
    NPoint point;
    bool ctrl = false;
};

class FakeItemHost : public IItemHost, public IPropertySheetRunner {
public:
    // Device is logical minus scroll. With scroll {10, 5}, logical {30, 20} becomes device {20,
    // 15}, and DeviceToLogical adds the scroll back.
    NPoint LogicalToDevice(NPoint p) const override { return {p.x - scroll.x, p.y - scroll.y}; }
    NPoint DeviceToLogical(NPoint p) const override { return {p.x + scroll.x, p.y + scroll.y}; }
    void Invalidate(const NRect& rect) override { invalidated.push_back(rect); }
    void UpdateNow() override { ++updates; }
    NSize GetScreenSize() const override { return screen; }
    void PostCommand(int id) override { posted.push_back(id); }
    IItemWindowFactory& GetItemWindowFactory() override { return windows; }
    void RunTracking(PControlTracker& tracker) override
    {
        // Steps are played in order. The rest are skipped once the tracker stops tracking, for
        // instance after a release or a cancel. An empty script returns at once.
        for (const DragStep& step : drag) {
            if (!tracker.IsTracking())
                break;
            switch (step.kind) {
            case DragStep::kMove: tracker.OnMouseMove(step.point); break;
            case DragStep::kRelease: tracker.OnButtonUp(step.point, step.ctrl); break;
            case DragStep::kEscape:
            case DragStep::kCaptureLost: tracker.Cancel(); break;
            }
        }
    }
    void SetTrackerCursor(int hitCode) override { cursors.push_back(hitCode); }
    // The host is its own runner, so RunModal below answers every sheet an item opens.
    IPropertySheetRunner& GetPropertySheetRunner() override { return *this; }
    // Without a sheetAnswer every sheet is cancelled.
    bool RunModal(NControlProperties& sheet) override { return sheetAnswer ? sheetAnswer(sheet) : false; }

    NPoint scroll;
    NSize screen{1024, 768};
    std::vector<NRect> invalidated;
    int updates = 0;
    std::vector<int> posted;
    std::vector<DragStep> drag;
    std::vector<int> cursors;
    // The user's work in a property sheet: edits the pages and answers OK (true) or Cancel.
    std::function<bool(NControlProperties&)> sheetAnswer;
    FakeWindowFactory windows;
};

}  // namespace ZEL::test
