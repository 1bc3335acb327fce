/*
 * Runs a property sheet over pages it does not own. AddPage collects the pages, and Begin resets
 * the opened flags and opens the first page. ShowPage and PressOk check the active page before
 * moving on or confirming. Only pages that were opened receive OnOk.
 */
#include "NControlProperties.h"

namespace ZEL {

void NControlProperties::AddPage(NPropertyPage& page, bool shownFirst)
{
    m_pages.push_back(&page);
    // For example, adding pages 0, 1 and 2 with page 1 and page 2 marked shownFirst starts the
    // sheet on index 2.
    if (shownFirst)
        m_activePage = m_pages.size() - 1;
}

void NControlProperties::Begin(IPageServices& services)
{
    m_services = &services;
    m_state = State::Running;
    // Each run starts with every page unopened, sized to the current page count.
    m_opened.assign(m_pages.size(), false);
    // An index set past the end, through SetActivePage or a shorter page list, falls back to the
    // first page.
    if (m_activePage >= m_pages.size())
        m_activePage = 0;
    if (!m_pages.empty())
        Open(m_activePage);
}

PageCheck NControlProperties::ShowPage(std::size_t index)
{
    if (m_state != State::Running || index >= m_pages.size() || index == m_activePage)
        return std::nullopt;
    // A failing check keeps the current page active and skips the switch.
    if (PageCheck failure = GetActivePage().TakeFields())
        return failure;
    m_activePage = index;
    // A page's fields are filled only on its first visit, so switching back keeps the user's
    // edits.
    if (!m_opened[index])
        Open(index);
    return std::nullopt;
}

PageCheck NControlProperties::PressOk()
{
    if (m_state != State::Running)
        return std::nullopt;
    if (!m_pages.empty()) {
        // An empty sheet skips the check and still ends confirmed.
        if (PageCheck failure = GetActivePage().TakeFields())
            return failure;
    }
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // Pages never opened get no OnOk, so they keep what the item gave them.
        if (m_opened[i])
            m_pages[i]->OnOk();
    }
    m_state = State::Confirmed;
    return std::nullopt;
}

void NControlProperties::Open(std::size_t index)
{
    // The flag is set before OnOpen runs.
    m_opened[index] = true;
    m_pages[index]->OnOpen(*m_services);
}

}  // namespace ZEL
