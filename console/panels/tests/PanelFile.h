#pragma once
// What the panel document does with a panel file, reduced to what item tests need: the items of the sections
// "Control 1" to "Control n" read through the item factory, and a whole panel written anew.

#include "NIniFile.h"
#include "NWidget.h"
#include "WidgetFactory.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEL::test {

struct PanelContent {
    std::string type = "User";
    std::vector<std::unique_ptr<NWidget>> items;
};

// At most `maxSections` sections are tried, so that a damaged count cannot keep a test busy.
inline PanelContent LoadPanel(const std::string& path, IItemHost* host, int maxSections = 1000)
{
    PanelContent panel;
    NIniFile store(path, NIniFile::kReadMode);
    if (!store.IsLoaded())
        return panel;
    store.GetString("Panel", "Type", panel.type, "User");
    int count = 0;
    store.GetInt("Content", "Controls", count, 0);
    for (int i = 1; i <= count && i <= maxSections; ++i) {
        store.SetSection(fmt::format("Control {}", i));
        if (auto item = CreateWidgetFromStore(host, store))
            panel.items.push_back(std::move(item));
    }
    return panel;
}

inline bool SavePanel(const std::string& path, const PanelContent& panel)
{
    NIniFile store(path, NIniFile::kWriteMode);
    store.PutString("Panel", "Type", panel.type);
    store.PutInt("Content", "Controls", static_cast<int>(panel.items.size()));
    for (std::size_t i = 0; i < panel.items.size(); ++i) {
        store.SetSection(fmt::format("Control {}", i + 1));
        panel.items[i]->Save(store);
    }
    return store.Save();
}

}  // namespace ZEL::test
