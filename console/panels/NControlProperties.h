#pragma once
// An item's "Edit Properties" sheet: the position page first, then the item's own pages, one of which opens
// first. The pages are not owned. A runner (IPropertySheetRunner) shows the sheet and drives its run through
// the operations below: the sheet's windows from the user's clicks, the tests' script runner from a script.
// Only the pages the user opened are checked and take their fields; the others keep what the item gave them.

#include "NPositionPage.h"

#include <string>
#include <utility>
#include <vector>

namespace ZEL {

class IPageServices;

// A push button of the sheet beside OK and Cancel.
struct SheetButton {
    int id;
    std::string label;
};

class NControlProperties {
public:
    enum class State { NotRun, Running, Confirmed, Cancelled };

    explicit NControlProperties(std::string caption = "Edit Properties") : m_caption(std::move(caption)) {}
    virtual ~NControlProperties() = default;

    NControlProperties(const NControlProperties&) = delete;
    NControlProperties& operator=(const NControlProperties&) = delete;

    // The position page; every item adds it before its own pages.
    void AddStandardPages() { AddPage(m_positionPage); }
    // A page shown first becomes the page the sheet opens on; the last such page wins.
    void AddPage(NPropertyPage& page, bool shownFirst = false);
    void SetActivePage(std::size_t index) { m_activePage = index; }

    const std::string& GetCaption() const { return m_caption; }
    NPositionPage& GetPositionPage() { return m_positionPage; }
    const std::vector<NPropertyPage*>& GetPages() const { return m_pages; }
    std::size_t GetActivePageIndex() const { return m_activePage; }
    NPropertyPage& GetActivePage() const { return *m_pages.at(m_activePage); }

    virtual std::vector<SheetButton> GetSheetButtons() const { return {}; }

    // The run. Begin opens the page shown first.
    void Begin(IPageServices& services);
    // Leaving the active page checks and takes its fields; a failure keeps it active. Then the page is shown,
    // its fields filled the first time.
    PageCheck ShowPage(std::size_t index);
    // The active page is checked and taken; then every opened page's OK step runs and the sheet ends confirmed.
    PageCheck PressOk();
    void PressCancel() { m_state = State::Cancelled; }
    // A sheet button; its outcome is the sheet's.
    virtual PageCheck PressSheetButton(int /*buttonId*/) { return std::nullopt; }

    State GetState() const { return m_state; }
    bool WasOpened(std::size_t index) const { return index < m_opened.size() && m_opened[index]; }
    IPageServices& GetServices() const { return *m_services; }

private:
    void Open(std::size_t index);

    std::string m_caption;
    NPositionPage m_positionPage;
    std::vector<NPropertyPage*> m_pages;
    std::size_t m_activePage = 0;
    State m_state = State::NotRun;
    std::vector<bool> m_opened;
    IPageServices* m_services = nullptr;
};

}  // namespace ZEL
