/*
 * Keeps a control of an unbuilt kind intact across load and save. Load lets the base read its keys
 * and stores every other line of the section; Save writes the base keys and then puts those lines
 * back. The window only shows a description of the kind and the dynamic type. The property sheet
 * can be run but changes nothing.
 */
#include "NPendingControl.h"

#include "DynamicTypeCatalogue.h"
#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "NCCatManager.h"
#include "NIniFile.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace ZEL {

namespace {

// The keys the item and the control base read; every other key line is carried.
constexpr std::array<std::string_view, 8> kKnownKeys = {"Type",   "Position", "Imp",        "DynamicType",
                                                        "Index", "Update",   "Controller", "UsePanelDefault"};

bool IsKnownKeyLine(std::string_view line)
{
    return std::any_of(kKnownKeys.begin(), kKnownKeys.end(), [line](std::string_view key) {
        // A line is known only in the form "Key = ..." with one space on each side of the equals
        // sign. For example, "Index = 3" is known, while "Index=3" and "IndexX = 3" are carried.
        return line.size() >= key.size() + 3 && line.starts_with(key) && line.substr(key.size(), 3) == " = ";
    });
}

// The name the Edit Type dialog gives the kind, or the kind's number for kinds only panel files hold.
std::string KindDisplayName(int kind)
{
    // Searches the monitor kinds and then the command kinds of every dynamic type, and the first
    // match wins.
    for (const NDynamicTypeInfo& type : DynamicTypeRecords()) {
        for (auto kinds : {type.monitorKinds, type.commandKinds}) {
            for (const NKindEntry& entry : kinds) {
                if (entry.kind == kind)
                    return entry.name;
            }
        }
    }
    return fmt::format("Kind {}", kind);
}

}  // namespace

NPendingControl::NPendingControl(const NPendingControl& other)
    : NDynamicControl(other), m_carriedLines(other.m_carriedLines)
{
}

std::unique_ptr<NDynamicControl> NPendingControl::Clone() const
{
    return std::make_unique<NPendingControl>(*this);
}

void NPendingControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NPendingControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    // Each line goes right below the header, so the last one first keeps the file's order.
    for (auto line = m_carriedLines.rbegin(); line != m_carriedLines.rend(); ++line)
        store.InsertLine(*line);
}

void NPendingControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    // Cleared first so that a reload does not append to the lines of an earlier load.
    m_carriedLines.clear();
    // The section lines are moved out of the returned list, skipping those the base has already
    // read.
    for (std::string& line : store.GetSectionLines()) {
        if (!IsKnownKeyLine(line))
            m_carriedLines.push_back(std::move(line));
    }
}

bool NPendingControl::EditProperties(NControlProperties&, const std::function<bool()>& runSheet)
{
    // The sheet runs with no page of this control and its result is ignored; nothing can be
    // edited, so false reports no change.
    runSheet();
    return false;
}

void NPendingControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    if (auto* pending = dynamic_cast<const NPendingControl*>(&other); pending && pending != this)
        m_carriedLines = pending->m_carriedLines;
}

std::string NPendingControl::GetDescription() const
{
    NDynamicTypeInfo type{};
    // An unknown dynamic type shows its number. For example, an unlisted kind 42 with an unknown
    // type 7 gives "Kind 42: type 7".
    const std::string typeName =
        NCCatManager().LookUp(GetDynamicTypeId(), type) ? type.name : fmt::format("type {}", GetDynamicTypeId());
    return fmt::format("{}: {}", KindDisplayName(GetKind()), typeName);
}

void NPendingControl::CreateKindWindow(const NRect& deviceRect)
{
    // If window creation fails the control stays windowless, and MoveWindow allows for that.
    m_window = GetPanel()->GetControlWindowFactory().CreateMessageWindow(*this, deviceRect, GetDescription());
}

}  // namespace ZEL
