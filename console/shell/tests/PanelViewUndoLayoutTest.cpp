// The panel view in design mode driven with the mouse through a whole layout session: three texts placed, a
// copy made by Ctrl-dragging one, the second made the alignment object, Align Left and Space Evenly Down;
// every step undone back to the three placed texts with the view showing each step, redone, and saved.

#include "PanelViewTestPanel.h"

#include "PControlTracker.h"
#include "WxTestFixture.h"

#include <wx/menu.h>
#include <wx/timer.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace ZEL::test {
namespace {

inline const char* const kEmptyPanel = "[Panel]\r\nType = User\r\n\r\n[Content]\r\nControls = 0\r\n";

using Rects = std::multiset<std::tuple<int, int, int, int>>;

class PanelViewUndoLayoutTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        panel = std::make_unique<PanelViewTestPanel>(*loop, kEmptyPanel);
        ASSERT_TRUE(panel->opened);
        panel->EnterDesignMode();
        // A drag's nested loop takes the queued mouse events in its idle time; the desktop would keep waking
        // it with events of its own, the test does it with a timer.
        wakeUp = std::make_unique<wxTimer>();
        wakeUp->Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxWakeUpIdle(); });
        wakeUp->Start(10);
    }
    void TearDown() override
    {
        wakeUp.reset();
        panel.reset();
        WxTestFixture::TearDown();
    }

    // The items' rectangles by id, in list order.
    std::vector<std::pair<int, NRect>> State() const
    {
        std::vector<std::pair<int, NRect>> state;
        for (const auto& item : panel->document.GetItems())
            state.emplace_back(item->GetId(), item->GetRect());
        return state;
    }
    // Where the items' windows stand on the view (the texts' labels drawn by the view itself), and where the
    // items say they are.
    Rects WindowRects() const
    {
        Rects rects;
        for (wxWindow* child : panel->view->GetChildren()) {
            const wxRect r = child->GetRect();
            rects.insert({r.x, r.y, r.x + r.width, r.y + r.height});
        }
        for (const NRect& r : panel->view->GetWindowHost().GetLabelRects())
            rects.insert({r.left, r.top, r.right, r.bottom});
        return rects;
    }
    Rects ItemRects() const
    {
        Rects rects;
        for (const auto& item : panel->document.GetItems()) {
            const NRect r = item->GetDeviceRect();
            rects.insert({r.left, r.top, r.right, r.bottom});
        }
        return rects;
    }
    wxPoint CentreOfItem(int index) const { return CentreOf(panel->Item(index).GetDeviceRect()); }

    // The screen shows the items where they are and nothing elsewhere: every item's area holds dark pixels
    // (its text), and outside the items and their marks the view is its background.
    bool ScreenShowsTheItems() const
    {
        const wxImage screen = panel->Grab();
        const auto pixel = [&](int x, int y) {
            return std::tuple(screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y));
        };
        const auto background = pixel(screen.GetWidth() - 1, screen.GetHeight() - 1);
        std::vector<NRect> areas;
        for (const auto& item : panel->document.GetItems()) {
            // Inside the dotted outline that marks an item in design mode: the text itself.
            const NRect r = item->GetDeviceRect().Inflated(-3, -3);
            bool dark = false;
            for (int x = std::max(r.left, 0); x < std::min(r.right, screen.GetWidth()) && !dark; ++x)
                for (int y = std::max(r.top, 0); y < std::min(r.bottom, screen.GetHeight()) && !dark; ++y)
                    dark = screen.GetRed(x, y) + screen.GetGreen(x, y) + screen.GetBlue(x, y) < 200;
            if (!dark)
                return false;
            areas.push_back(item->GetDeviceRect().Inflated(kMarkMargin, kMarkMargin));
        }
        for (int x = 0; x < screen.GetWidth(); ++x)
            for (int y = 0; y < screen.GetHeight(); ++y)
                if (pixel(x, y) != background &&
                    std::none_of(areas.begin(), areas.end(), [&](const NRect& a) { return a.Contains({x, y}); }))
                    return false;
        return true;
    }
    // Each step must come to the screen: the view repaints what the windows left.
    void ExpectOnScreen(const std::string& when)
    {
        EXPECT_EQ(WindowRects(), ItemRects()) << when;
        EXPECT_TRUE(loop->PumpUntil([&] { return ScreenShowsTheItems(); })) << when;
    }

    // The trackers' handles stand outside the items.
    static constexpr int kMarkMargin = PControlTracker::kHandleSize + 2;

    // Whether the panel's menu (on empty panel area) offers Undo.
    bool UndoOfferedInPanelMenu()
    {
        bool enabled = false;
        bool shown = false;
        panel->view->SetMenuPresenter([&](wxMenu& menu, const wxPoint&) {
            menu.UpdateUI(panel->view->GetEventHandler());
            shown = menu.FindItem(ID_EDIT_UNDO_ITEM) != nullptr;
            enabled = shown && menu.IsEnabled(ID_EDIT_UNDO_ITEM);
        });
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, panel->view->GetId(), panel->view->ClientToScreen({460, 330}));
        event.SetEventObject(panel->view);
        panel->view->ProcessWindowEvent(event);
        EXPECT_TRUE(shown);
        return enabled;
    }

    std::unique_ptr<PanelViewTestPanel> panel;
    std::unique_ptr<wxTimer> wakeUp;
};

TEST_F(PanelViewUndoLayoutTest, PlaceCopyAlignSpaceUndoRedoAndSave)
{
    std::vector<std::vector<std::pair<int, NRect>>> states{State()};
    const auto step = [&] {
        states.push_back(State());
        ExpectOnScreen("after step " + std::to_string(states.size() - 1));
    };

    panel->Command(ID_LOCK_TOOL_ON);
    panel->Command(ID_TOOL_TEXT);
    for (const auto& [from, to] : {std::pair{wxPoint(40, 40), wxPoint(120, 70)},
                                   std::pair{wxPoint(60, 120), wxPoint(160, 150)},
                                   std::pair{wxPoint(30, 250), wxPoint(100, 280)}}) {
        panel->Drag(from, to);
        step();
    }
    ASSERT_EQ(panel->document.GetItems().size(), 3u);
    panel->Command(ID_LOCK_TOOL_OFF);
    panel->Command(ID_TOOL_SELECT);

    panel->Drag(CentreOfItem(1), CentreOfItem(1) + wxPoint(150, 0), PanelViewTestPanel::kCtrl);
    ASSERT_EQ(panel->document.GetItems().size(), 4u);
    EXPECT_EQ(panel->Item(3).GetRect(), (NRect{210, 120, 310, 150}));
    step();

    panel->Click(CentreOfItem(0));
    for (int index : {1, 2, 3})
        panel->Click(CentreOfItem(index), PanelViewTestPanel::kShift);
    panel->Command(ID_SET_ALIGNMENT_OBJECT);
    panel->Click(CentreOfItem(1));
    ASSERT_TRUE(panel->Item(1).IsPrimarySelection());
    ASSERT_EQ(panel->view->GetSelection().Count(), 4);

    panel->Command(ID_ALIGN_LEFT);
    for (int index : {0, 1, 2, 3})
        EXPECT_EQ(panel->Item(index).GetRect().left, 60) << index;
    step();
    panel->Command(ID_SPACE_DOWN);
    EXPECT_EQ(panel->Item(0).GetRect(), (NRect{60, 40, 140, 70}));
    EXPECT_EQ(panel->Item(1).GetRect(), (NRect{60, 110, 160, 140}));
    EXPECT_EQ(panel->Item(3).GetRect(), (NRect{60, 180, 160, 210}));
    EXPECT_EQ(panel->Item(2).GetRect(), (NRect{60, 250, 130, 280}));
    step();
    EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(*panel->view, SHELL_TEST_OUTPUT_DIR, "panel-layout.png").empty());

    // Back to the three placed texts, one step at a time, the view following each.
    for (std::size_t back = states.size() - 2; back >= 3; --back) {
        panel->Command(ID_EDIT_UNDO_ITEM);
        EXPECT_EQ(State(), states[back]) << "undone to step " << back;
        ExpectOnScreen("undone to step " + std::to_string(back));
    }
    for (std::size_t forward = 4; forward < states.size(); ++forward) {
        panel->Command(ID_EDIT_REDO_ITEM);
        EXPECT_EQ(State(), states[forward]) << "redone to step " << forward;
        ExpectOnScreen("redone to step " + std::to_string(forward));
    }

    EXPECT_TRUE(UndoOfferedInPanelMenu());
    const std::string saved = panel->folder / "saved.pdk";
    ASSERT_TRUE(panel->document.OnSaveDocument(saved));
    EXPECT_EQ(ReadBytes(saved), ReadBytes(std::string(SHELL_TEST_DATA) + "/undo-layout.pdk"));
    EXPECT_FALSE(UndoOfferedInPanelMenu()) << "nothing to undo after the save";
}

}  // namespace
}  // namespace ZEL::test
