#pragma once
// A panel for the display kinds on a real status cache: one scripted controller configured as a small
// machine (three linear axes at 1 µm per count), the panel's fake windows, and a poll that hands the
// cache's notices to the controls whose windows they were posted to, as the windows do.

#include "ControlFactory.h"
#include "NDynamicControl.h"
#include "PStatusCache.h"

#include "FakePanelHost.h"
#include "FifoPoster.h"
#include "PCCPManualClock.h"
#include "PostTargets.h"
#include "ScriptedStatusController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace ZEL::test {

class DisplayControlTestFixture {
protected:
    DisplayControlTestFixture()
    {
        controller.ConfigureSmallMachine();
        finder.controller = &controller;
        panel.finder = &finder;
    }

    // A new control of the kind and dynamic type, its window made on the panel.
    template <class Kind>
    std::unique_ptr<Kind> Placed(int dynamicType, int kind, int index = 0, const NRect& rect = {0, 0, 80, 30})
    {
        auto control = MadeNew<Kind>(dynamicType, kind, index, rect);
        Place(*control, rect);
        return control;
    }
    template <class Kind>
    std::unique_ptr<Kind> MadeNew(int dynamicType, int kind, int index = 0, const NRect& rect = {0, 0, 80, 30})
    {
        std::unique_ptr<NDynamicControl> made = CreateNewControl(dynamicType, kind, rect, index);
        auto* typed = dynamic_cast<Kind*>(made.get());
        EXPECT_NE(typed, nullptr) << "kind " << kind;
        made.release();
        return std::unique_ptr<Kind>(typed);
    }
    void Place(NDynamicControl& control, const NRect& rect = {0, 0, 80, 30})
    {
        control.CreateWindow(rect, panel);
        placed.push_back(&control);
    }

    // One poll of the cache; its notices go to the controls' windows.
    void PollAndDeliver()
    {
        using namespace std::chrono_literals;
        controller.GetStatusCache().Poll();
        clock.Advance(100ms);
        while (auto message = poster.WaitForMessage(0ms)) {
            for (NDynamicControl* control : placed) {
                if (control->GetWindow() && control->GetWindow()->GetPostTarget() == message->target)
                    control->OnStatusNotify(static_cast<int>(message->wParam));
            }
        }
    }

    platform::PostTargets targets;
    platform::FifoPoster poster{targets};
    PCCPManualClock clock;
    ScriptedStatusController controller{poster, clock};
    OneControllerFinder finder;
    FakePanelHost panel{targets};
    std::vector<NDynamicControl*> placed;
};

}  // namespace ZEL::test
