/*
 * Loads and saves the settings of a tool through registry values and writes the G-code lines for
 * tool changes, spindle speed, dwell and the on and off commands. The writer state carries the
 * current tool, last spindle value and last point between calls. ToolChange ends by setting the
 * spindle and marking the position unknown; each writer skips output when there is no file.
 */
#include "CToolDefinition.h"

#include "CRegValue.h"
#include "CWriterState.h"

#include <fmt/format.h>

#include <algorithm>

namespace {
// Set as the last point after a tool change, so that the next move is always written.
constexpr double kUnknownPosition = -100000.0;

void WriteLine(std::FILE* file, const std::string& text)
{
    fmt::print(file, "{}\r\n", text);
}
}  // namespace

std::string FormatToolCommand(const std::string& command, int number)
{
    std::string text = command;
    auto at = text.find("%d");
    // Only the first "%d" is replaced: "G00 T%d" with 5 gives "G00 T5"; a text without one is
    // returned as is.
    if (at != std::string::npos)
        text.replace(at, 2, fmt::format("{}", number));
    return text;
}

bool CToolDefinition::Load(const CRegValue& key)
{
    key.GetDouble("Diameter", diameter);
    key.GetString("Description", description);
    key.GetDouble("Dwell", dwell);
    key.GetInt("Power", power);
    key.GetString("ActivationCommand", activationCommand);
    key.GetString("DectivationCommand", deactivationCommand);
    key.GetString("ToolChangeCommand", toolChangeCommand);
    key.GetString("ToolUnloadCommand", toolUnloadCommand);
    // The negated test also replaces a NaN diameter.
    if (!(diameter >= kSmallestDiameter))
        diameter = kSmallestDiameter;
    return true;
}

bool CToolDefinition::Save(CRegValue& key) const
{
    key.SetDouble("Diameter", diameter);
    key.SetString("Description", description);
    key.SetDouble("Dwell", dwell);
    key.SetDword("Power", power);
    key.SetString("ActivationCommand", activationCommand);
    key.SetString("DectivationCommand", deactivationCommand);
    key.SetString("ToolChangeCommand", toolChangeCommand);
    key.SetString("ToolUnloadCommand", toolUnloadCommand);
    return true;
}

bool CToolDefinition::ToolChange(std::FILE* file, CWriterState& state)
{
    if (!file)
        return false;
    CToolDefinition* current = state.currentTool;
    if (current && current->toolNumber == toolNumber) {
        state.currentTool = this;
        return false;
    }
    if (current && !current->toolUnloadCommand.empty())
        WriteLine(file, current->toolUnloadCommand);
    // With command selection the tool number goes into the change command; otherwise the slots are
    // compared and the slot goes into it, with a load prompt when the description differs from the
    // current tool's.
    if (state.selectByCommand) {
        if (!toolChangeCommand.empty())
            WriteLine(file, FormatToolCommand(toolChangeCommand, toolNumber));
    } else {
        int currentSlot = current ? state.toolSlots.Lookup(current->toolNumber) : -1;
        int slot = state.toolSlots.Lookup(toolNumber);
        if (currentSlot != slot)
            WriteLine(file, FormatToolCommand(toolChangeCommand, slot));
        if (state.loadPrompt && (!current || current->description != description))
            fmt::print(file, "G00 CPlease load tool{}\r\n", description);
    }
    SpindleSpeed(file, state, power);
    state.lastPoint = {kUnknownPosition, kUnknownPosition, kUnknownPosition};
    state.currentTool = this;
    return true;
}

void CToolDefinition::SpindleSpeed(std::FILE* file, CWriterState& state, int speed)
{
    // The check uses the requested speed, before it is capped at the tool's power.
    if (!file || speed == state.spindleValue)
        return;
    speed = std::min(speed, power);
    fmt::print(file, "G97 S{}\r\n", speed);
    // The dwell is given for full power; a tool without power has no share of it to scale.
    if (dwell > 0.0 && power > 0)
        fmt::print(file, "G04 F{:.5f}\r\n", dwell * speed / power);
    state.spindleValue = speed;
}

void CToolDefinition::Activate(std::FILE* file, CWriterState& state, double z)
{
    if (file && !activationCommand.empty())
        WriteLine(file, activationCommand);
    // Set even without a file, so the z of the state follows the activation.
    state.lastPoint.z = z;
}

void CToolDefinition::Deactivate(std::FILE* file, CWriterState&)
{
    if (file && !deactivationCommand.empty())
        WriteLine(file, deactivationCommand);
}
