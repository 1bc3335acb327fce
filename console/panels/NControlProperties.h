#pragma once
// An item's "Edit Properties" sheet as the items build it: the position page first, then the item's own pages,
// one of which opens first. The sheet runs through IPropertySheetRunner; the pages are not owned.

#include "NPropertyPage.h"

#include <string>
#include <utility>
#include <vector>

namespace ZEL {

class NControlProperties {
public:
    explicit NControlProperties(std::string caption = "Edit Properties") : m_caption(std::move(caption)) {}
    virtual ~NControlProperties() = default;

    NControlProperties(const NControlProperties&) = delete;
    NControlProperties& operator=(const NControlProperties&) = delete;

    // The position page; every item adds it before its own pages.
    void AddStandardPages() { AddPage(m_positionPage); }
    // A page shown first becomes the page the sheet opens on; the last such page wins.
    void AddPage(NPropertyPage& page, bool shownFirst = false);

    const std::string& GetCaption() const { return m_caption; }
    NPositionPage& GetPositionPage() { return m_positionPage; }
    const std::vector<NPropertyPage*>& GetPages() const { return m_pages; }
    std::size_t GetActivePageIndex() const { return m_activePage; }

private:
    std::string m_caption;
    NPositionPage m_positionPage;
    std::vector<NPropertyPage*> m_pages;
    std::size_t m_activePage = 0;
};

}  // namespace ZEL
