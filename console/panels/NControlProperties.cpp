#include "NControlProperties.h"

namespace ZEL {

void NControlProperties::AddPage(NPropertyPage& page, bool shownFirst)
{
    m_pages.push_back(&page);
    if (shownFirst)
        m_activePage = m_pages.size() - 1;
}

}  // namespace ZEL
