/*
 * Stores a panel button's target path in the panel file and the property sheet, and turns a press
 * into a routed notification when a path is set.
 */
#include "NPanelButtonControl.h"

#include "NIniFile.h"
#include "NPanelPathPage.h"
#include "TakeIfChanged.h"

namespace ZEL {

std::unique_ptr<NDynamicControl> NPanelButtonControl::Clone() const
{
    return std::make_unique<NPanelButtonControl>(*this);
}

// Without a path there is nothing to open: the press is not even routed.
bool NPanelButtonControl::OnPress()
{
    if (m_panelPath.empty())
        return false;
    // RouteNotify hands the press to the shell; false is returned on both paths.
    RouteNotify();
    return false;
}

void NPanelButtonControl::Save(NIniFile& store) const
{
    NButtonControl::Save(store);
    store.PutString("Panel", m_panelPath);
}

void NPanelButtonControl::Load(const NIniFile& store)
{
    NButtonControl::Load(store);
    store.GetString("Panel", m_panelPath, "");
}

bool NPanelButtonControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NPanelPathPage pathPage;
    pathPage.path = m_panelPath;
    bool confirmed = false;
    // The path page joins the button's own pages. The wrapper records whether the sheet was
    // confirmed, because the path is taken only on OK.
    bool changed = RunButtonPages(sheet, [&] { return confirmed = runSheet(); }, &pathPage);
    if (confirmed)
        changed |= TakeIfChanged(m_panelPath, pathPage.path);
    return changed;
}

void NPanelButtonControl::CopyFrom(const NDynamicControl& other)
{
    NButtonControl::CopyFrom(other);
    // Only another panel button supplies a path, and copying from itself is skipped.
    if (const auto* button = dynamic_cast<const NPanelButtonControl*>(&other); button && button != this)
        m_panelPath = button->m_panelPath;
}

}  // namespace ZEL
