#pragma once
// Reads the controller connections Motionpanel keeps in the registry, and the RQ settings Comtrell follows.
// A small reader of its own: Comtrell sits below the station tools' configuration store and may not use it;
// both keep to the same layout.

#include "ComtrellConnection.h"

#include <optional>
#include <string>

class MotionpanelConnections {
public:
    static constexpr const char* kConnectionsKey = "Control Panel\\Motionpanel\\Connections";
    static constexpr const char* kRqKey = "Control Panel\\Motionpanel\\RQ";

    // The connection whose description, or else whose subkey name, equals `name` (letter case ignored).
    std::optional<ComtrellConnection> Find(const std::string& name) const;
    // The name (description, else subkey name) of RQ\DefaultConnection; empty when none is set or it is gone.
    std::string DefaultConnectionName() const;
    // RQ\UseTranslator: CNC and HPGL files go to the machine translated.
    bool UseTranslator() const;

    static std::optional<ComtrellConnection> Read(const std::string& subkey);
};
