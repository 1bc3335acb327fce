#pragma once
// One entry of the catalogue of dynamic types: a controller function that a controller-bound control can be
// bound to, with the status item it shows, the command it gives and the display kinds offered for it. Only the
// dynamic type id is stored in panel files; a control looks the rest up each time it is built.

#include <cstdint>
#include <span>

namespace ZEL {

// A display kind offered in the Edit Type dialog: its name there and the control kind (1 to 20).
struct NKindEntry {
    const char* name;
    int kind;
};

struct NDynamicTypeInfo {
    const char* name;
    int commandId;      // window id of the command window and of the routing; 0 = none
    int dynamicTypeId;  // "DynamicType" in panel files
    int messageClass;   // 33 execution, 37 pre-loaded jobs, 0 monitor only
    int statusItem;     // 0 = none
    int defaultIndex;   // taken by a control of status item 43 whose index is 0
    int secondaryItem;  // status item that enables the command; 0 = none
    int commandCode;    // first field of every command
    std::uint8_t monitorChosen;  // the type's current function: 1 Monitor, 0 Command; the user's last choice
    std::uint8_t bothOffered;    // 1 when the user may switch between Command and Monitor
    std::span<const NKindEntry> monitorKinds;
    std::span<const NKindEntry> commandKinds;

    std::span<const NKindEntry> CurrentKinds() const { return monitorChosen ? monitorKinds : commandKinds; }
};

}  // namespace ZEL
