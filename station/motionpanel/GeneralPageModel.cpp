#include "GeneralPageModel.h"

#include "CConfigRegistry.h"
#include "ConnectionStore.h"
#include "MotionpanelStrings.h"

#include <Windows1252.h>

namespace motionpanel {

void GeneralPageModel::Open()
{
    std::string select;
    {
        CConfigRegistry root;
        // A missing value reads as empty text: either way the default connection stands in.
        root.GetSelectedConnection(select);
        if (select.empty()) {
            std::string defaultName;
            root.GetDefaultConnection(defaultName);
            if (!defaultName.empty() && root.SetSelectedConnection(defaultName))
                select = defaultName;
        }
    }
    CConfigRegistry(m_workspace).GetProgRefPath(m_referencePath);
    Fill(select);
    m_opened = true;
}

bool GeneralPageModel::OfferToAdd(platform::IPrompt& prompt) const
{
    // A store that cannot be opened lists no connection though it may hold many: it is named instead, and
    // nothing is offered that could not be stored.
    if (const std::string failure = ConnectionStore::StoreFailure(); !failure.empty()) {
        prompt.MessageBox(failure + "\n\nThe connections kept there cannot be shown or changed until the store is "
                                    "repaired or removed.",
                          kAppletName, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    return m_items.empty() && prompt.MessageBox(*LoadString(IDS_NO_CONNECTIONS), kAppletName,
                                                platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

void GeneralPageModel::Fill(const std::string& select)
{
    m_items.clear();
    m_selection.reset();
    const CConfigRegistry config(m_workspace);
    std::string defaultName;
    config.GetDefaultConnection(defaultName);
    std::string name;
    for (unsigned index = 0; config.EnumConnection(index, name); ++index) {
        ConnectionItem item;
        const int type = config.GetType(name);
        if ((!config.GetDescription(name, item.description) &&
             !ConnectionStore(m_workspace).ReadDescriptionAnyLength(name, item.description)) ||
            (type != kSerialConnection && type != kNetworkConnection))
            continue;
        // Names are the store's UTF-8 text; one moved from Windows in its code page reads as that code page does,
        // so that the list, the sheet and an OK without an edit keep it.
        item.description = Utf8OrWindows1252(item.description);
        item.subkey = name;
        item.image = type == kSerialConnection ? 0 : 1;
        item.isDefault = name == defaultName;
        if (!select.empty() && name == select)
            m_selection = m_items.size();
        m_items.push_back(std::move(item));
    }
}

void GeneralPageModel::Select(std::optional<std::size_t> index)
{
    m_selection = index && *index < m_items.size() ? index : std::nullopt;
}

void GeneralPageModel::AfterAdd()
{
    Fill({});
    if (m_items.size() == 1) {
        m_selection = 0;
        MakeSelectedDefault();
        m_selection.reset();
    }
}

void GeneralPageModel::RemoveSelected()
{
    if (!m_selection)
        return;
    CConfigRegistry(m_workspace).DeleteConnection(m_items[*m_selection].subkey);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(*m_selection));
    m_selection.reset();
}

void GeneralPageModel::MakeSelectedDefault()
{
    if (!m_selection)
        return;
    for (ConnectionItem& item : m_items)
        item.isDefault = false;
    m_items[*m_selection].isDefault = true;
    CConfigRegistry(m_workspace).SetDefaultConnection(m_items[*m_selection].subkey);
}

std::string GeneralPageModel::PropertiesCaption() const
{
    return m_selection ? m_items[*m_selection].description + " Properties" : std::string();
}

void GeneralPageModel::SetReferencePath(const std::string& path)
{
    m_referencePath = path;
    m_modified = true;
}

void GeneralPageModel::Write(CConfigRegistry& workspace) const
{
    if (m_opened && m_modified)
        workspace.SetProgRefPath(m_referencePath);
}

void GeneralPageModel::WriteSelection() const
{
    if (m_selection)
        CConfigRegistry().SetSelectedConnection(m_items[*m_selection].subkey);
}

}  // namespace motionpanel
