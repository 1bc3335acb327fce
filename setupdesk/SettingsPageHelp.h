#pragma once
// Which help topic each page of the project editor shows for the control that has the focus, and which
// topic a page shows when it opens.

#include <optional>

enum class SettingsPage { FileSettings, Cnc, Hpgl, Dxf, JobEstimating, FixtureTable, MachineSettings };

class SettingsPageHelp {
public:
    // The topic of a control of the page; a control the page has no topic for gives the "no help" topic.
    // The DXF page shows its one topic whatever has the focus.
    static int TopicFor(SettingsPage page, int controlId);

    // The topic the page shows before any control has reported focus, if any.
    static std::optional<int> OpeningTopic(SettingsPage page);
};
